// What the library checks of an ICC profile file itself before LittleCMS
// opens it. LittleCMS checks the header and the tag directory but quietly
// drops a tag that runs past the end of the file, so a profile cut short
// would open and lose its tables; here such a file is refused.
#pragma once

#include <optional>

#include "colorxform.h"

namespace colorxform {

// The file's header in host order when the file holds the 128-byte header,
// the tag count and the whole tag directory, is not shorter than the size
// its header gives, and every tag of the directory lies within the file;
// nothing otherwise (also when the file cannot be read).
std::optional<SDKCMProfileHeader> readProfileFile(const char* path);

} // namespace colorxform
