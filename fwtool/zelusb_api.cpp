/*
 * Binds the library's entry points. bindZelusb tries the paths in order; for each one that opens,
 * resolveAll looks up every ZelusbApi member by its exported name, and the first library that
 * supplies all of them stays open while the search stops.
 */
#include "fwtool/zelusb_api.h"

namespace fwtool {
namespace {

template <typename F>
bool resolve(const zel::platform::SharedLibrary& library, const char* name, F*& entry) {
    // The entry is assigned even when the lookup fails, so a member can be left null.
    entry = reinterpret_cast<F*>(library.symbol(name));
    return entry != nullptr;
}

bool resolveAll(const zel::platform::SharedLibrary& l, ZelusbApi& a) {
    // The && chain stops at the first name that is missing, so the members after it keep whatever
    // they held before.
    return resolve(l, "zelusb_open", a.open) && resolve(l, "zelusb_close", a.close) &&
           resolve(l, "zelusb_listupPrinter", a.listupPrinter) && resolve(l, "zelusb_selectPrinter", a.selectPrinter) &&
           resolve(l, "zelusb_status", a.status) && resolve(l, "zelusb_setPrinterInfo", a.setPrinterInfo) &&
           resolve(l, "zelusb_getPrinterInfo", a.getPrinterInfo) &&
           resolve(l, "zelusb_listupPrinterSN", a.listupPrinterSN) &&
           resolve(l, "zelusb_selectPrinterSN", a.selectPrinterSN) && resolve(l, "zelusb_blinkLED", a.blinkLED) &&
           resolve(l, "zelusb_resetPrinter", a.resetPrinter) &&
           resolve(l, "zelusb_updateFirmware", a.updateFirmware) &&
           resolve(l, "zelusb_setParameter", a.setParameter) && resolve(l, "zelusb_getParameter", a.getParameter) &&
           resolve(l, "zelusb_getDiagnostic", a.getDiagnostic) &&
           resolve(l, "zelusb_setDiagnostic", a.setDiagnostic) &&
           resolve(l, "zelusb_resetErrHistory", a.resetErrHistory);
}

} // namespace

bool bindZelusb(const std::vector<std::string>& paths, zel::platform::SharedLibrary& library, ZelusbApi& api) {
    for (const std::string& path : paths) {
        if (!library.open(path)) continue;
        if (resolveAll(library, api)) return true;
        // A library lacking a function is closed before the next path is tried, so on success
        // `library` is the one that supplied the pointers.
        library.close();
    }
    // Also reached for an empty path list; api's members are left as the last attempt set them.
    return false;
}

} // namespace fwtool
