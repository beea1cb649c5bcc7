/*
 * Gives each capture kind its lower-case name, and "?" for any value outside the enumeration.
 */
#include "emulator/model/capture_record.h"

namespace zelsim {

const char* captureKindName(CaptureRecord::Kind kind) {
    switch (kind) {
    case CaptureRecord::Kind::Page: return "page";
    case CaptureRecord::Kind::Update: return "update";
    case CaptureRecord::Kind::Download: return "download";
    }
    return "?";
}

} // namespace zelsim
