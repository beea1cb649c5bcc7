#include "zelusb/pipeline/colour_adjustment.h"

#include "zelusb/session/allocation.h"
#include "zelusb/session/session_parts.h"

namespace zel {

std::shared_ptr<ColourAdjustmentWorkspace> makeColourAdjustmentWorkspace() {
    return tryCreate<ColourAdjustmentWorkspace>();
}

std::shared_ptr<ColourAdjustmentTables> makeColourAdjustmentTables() { return tryCreate<ColourAdjustmentTables>(); }

} // namespace zel
