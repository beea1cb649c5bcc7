/*
 * Writes, resets and reads back the printer's tone curves inside a locked exchange, after a status
 * check that stops in stand-by. Setting a curve sends a reset or an update header, waits for its
 * acknowledgement and only then writes the curve bytes. Reading sends a request, takes the size
 * the printer announces and gathers the data blocks into the caller's buffer.
 */
#include "zelusb/operations/tone_curves.h"

#include <algorithm>

#include "zelusb.h"
#include "zelusb/operations/data_blocks.h"
#include "zelusb/operations/printer_exchange.h"

namespace zel {

bool setToneCurve(PrinterSession& session, std::uint16_t curve, std::uint16_t selector, const void* data,
                  std::uint16_t* result) {
    PrinterExchange x(session);
    // The lock and the stand-by check come before any parameter check. A bad curve number sent
    // while in stand-by therefore reports 2150, not 1006.
    if (!x.locked() || !x.check(kStopInStandby)) return x.finish(false, result);
    bool ok = false;
    // Curve 0 needs no data, curves 1 and 2 require it, and curve 3 or above is refused, as is any
    // selector other than 1.
    if (selector != 1 || curve > 2 || (curve != 0 && !data)) {
        x.code() = ZELUSB_E_PARAMETER;
    } else if (curve == 0) {
        ok = x.send(packets::reset(4, static_cast<std::uint8_t>(selector))) && x.reader().readAck(&x.code());
    } else {
        // Curve 1 goes as update type 3 and curve 2 as type 4. The 1536 data bytes are written
        // only after the printer acknowledges the header.
        ok = x.send(packets::update(static_cast<std::uint8_t>(curve + 2), static_cast<std::uint8_t>(selector), 0,
                                    kToneCurveSize)) &&
             x.reader().readAck(&x.code()) &&
             x.writer().writeData(static_cast<const std::uint8_t*>(data), kToneCurveSize, &x.code());
    }
    return x.finish(ok, result);
}

bool getToneCurve(PrinterSession& session, std::uint16_t curve, std::uint16_t selector, void* buffer,
                  std::uint16_t* result) {
    PrinterExchange x(session);
    if (!x.locked() || !x.check(kStopInStandby)) return x.finish(false, result);
    // Parameters are checked only after the status check, so the same ordering between 2150 and
    // 1006 holds here.
    if ((curve != 1 && curve != 2) || selector != 1 || !buffer) {
        x.code() = ZELUSB_E_PARAMETER;
        return x.finish(false, result);
    }
    std::uint16_t announced = 0;
    if (!x.send(packets::readToneCurve(static_cast<std::uint8_t>(curve), static_cast<std::uint8_t>(selector))) ||
        !x.reader().readDataSize(&announced, &x.code()))
        return x.finish(false, result);
    // The caller's buffer holds one curve: a larger announcement is cut to it.
    const std::uint32_t size = std::min<std::uint32_t>(announced, kToneCurveSize);
    const DataBlocks blocks = readDataBlocks(x, static_cast<std::uint8_t*>(buffer), size, true);
    const bool ok = blocks.end == DataBlocks::End::Complete;
    // A count mismatch in some block sets 2600 even when every block arrived. The call then
    // returns true with that code.
    if (!ok || blocks.mismatch) x.code() = ZELUSB_E_USB;
    return x.finish(ok, result);
}

} // namespace zel
