// The meaning of a zelusb result code, in words, for messages of the tools.
#pragma once

#include <string>

namespace zeltools {

std::string resultText(unsigned short code);

} // namespace zeltools
