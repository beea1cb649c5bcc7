// Writing printer information: settings the session keeps for its pages, the
// page format, and the parameters, serial number and button mode the printer
// keeps.
#include <cstring>

#include "zelusb.h"
#include "zelusb/operations/information_tags.h"
#include "zelusb/operations/media_selection.h"
#include "zelusb/operations/printer_exchange.h"
#include "zelusb/operations/printer_information.h"

namespace zel {

namespace {

// A value of the caller's, in host byte order and of any alignment.
template <class T>
T valueAt(const void* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

std::uint32_t widened(const void* data, ParameterWidth width) {
    switch (width) {
    case ParameterWidth::U16: return valueAt<std::uint16_t>(data);
    case ParameterWidth::S8: return static_cast<std::uint32_t>(static_cast<std::int32_t>(valueAt<std::int8_t>(data)));
    case ParameterWidth::U32: break;
    }
    return valueAt<std::uint32_t>(data);
}

bool refuse(PrinterExchange& x, std::uint16_t* result) {
    x.code() = ZELUSB_E_PARAMETER;
    return x.finish(false, result);
}

// Settings the next Print Command carries, and the dump flag of the page start.
bool storeSetting(PrintSettings& print, std::uint16_t tag, const void* data) {
    switch (tag) {
    case 20: print.tag20 = valueAt<std::uint16_t>(data); return true;
    case 21: print.tag21 = valueAt<std::uint8_t>(data); return true;
    case 23: print.tag23 = valueAt<std::uint8_t>(data); return true;
    case 29: print.tag29 = valueAt<std::uint8_t>(data); return true;
    case 99: print.dumpFlag = valueAt<std::uint8_t>(data); return true;
    default: return false;
    }
}

// The command a tag sends, or nullopt when the tag or its value is refused.
std::optional<packets::Packet> commandOf(std::uint16_t tag, const void* data, const std::uint32_t* length) {
    if (const auto parameter = byteParameterOfTag(tag))
        return packets::setParameter(*parameter, valueAt<std::uint8_t>(data));
    if (const auto parameter = parameterOfTag(tag))
        return packets::setParameter(parameter->number, widened(data, parameter->width));
    if (tag == 26) {
        if (!length || *length != 8) return std::nullopt;
        return packets::setSerialNumber(static_cast<const std::uint8_t*>(data), 8);
    }
    if (tag == 301) {
        const std::uint16_t value = valueAt<std::uint16_t>(data);
        if (value > 1) return std::nullopt;
        return packets::operationButton(static_cast<std::uint8_t>(value));
    }
    return std::nullopt;
}

} // namespace

bool setPrinterInfo(PrinterSession& session, std::uint16_t tag, const void* data, const std::uint32_t* length,
                    std::uint16_t* result) {
    PrinterExchange x(session);
    if (!x.locked()) return x.finish(false, result);
    if (tag == kTagMedia) {
        const bool ok = selectPageFormat(x, static_cast<const std::uint8_t*>(data), length ? *length : 0,
                                         &x.code());
        return x.finish(ok, result);
    }
    if (!data) return refuse(x, result);
    if (storeSetting(session.pageSetup.print, tag, data)) return x.finish(true, result);
    const std::optional<packets::Packet> command = commandOf(tag, data, length);
    if (!command) return refuse(x, result);
    const bool ok = x.send(*command) && x.reader().readAck(&x.code());
    return x.finish(ok, result);
}

} // namespace zel
