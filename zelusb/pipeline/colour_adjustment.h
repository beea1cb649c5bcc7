// Working storage and tables of the colour adjustment of a caller's image.
#pragma once

namespace zel {

class ColourAdjustmentWorkspace {};

class ColourAdjustmentTables {};

} // namespace zel
