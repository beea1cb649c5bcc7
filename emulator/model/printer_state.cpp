/*
 * Builds the starting state of one emulated printer. The caller supplies the index, serial and
 * settings, and everything else gets fixed defaults. The two tone curves are separate copies from
 * defaultToneCurve, so changing one leaves the other as it was.
 */
#include "emulator/model/printer_state.h"

#include "emulator/model/little_endian.h"

namespace zelsim {

Bytes defaultToneCurve() {
    Bytes curve;
    curve.reserve(wire::kToneCurveSize);
    for (int channel = 0; channel < 3; ++channel)
        for (unsigned i = 0; i < 256; ++i) appendU16(curve, static_cast<std::uint16_t>(i * 257));
    return curve;
}

PrinterState initialPrinterState(int index, const std::array<std::uint8_t, wire::kSerialNoSize>& serial,
                                 const PrinterSettings& settings) {
    PrinterState s;
    s.index = index;
    s.settings = settings;
    s.serial = serial;
    s.firmware = defaultFirmware();
    s.counters = {1200, 1200, 1250, 400, 0, 0, 0};
    s.extensionCounters = {10, 1200, 1150, 0, 1200, 2990400, 0, 0, 0, 0, 0};
    for (std::size_t p = 0; p < s.parameters.size(); ++p) s.parameters[p] = static_cast<std::uint32_t>(p);
    // The XOR gives the EEPROM a pattern that is easy to spot in dumps. For example, address 0x00
    // holds 0xA5 and 0x05 holds 0xA0.
    for (std::size_t a = 0; a < s.eeprom.size(); ++a) s.eeprom[a] = static_cast<std::uint8_t>(a ^ 0xA5);
    s.errorLog = {{6, 8, 1190}, {6, 3, 1020}, {5, 7, 640}};
    s.toneCurves = {defaultToneCurve(), defaultToneCurve()};
    return s;
}

} // namespace zelsim
