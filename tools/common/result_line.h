// A result code as one line of text for the tools' messages:
// "2305 ZELUSB_E_NO_PAPER: no paper".
#pragma once

#include <string>

#include "zelresult.h"

namespace zeltools {

inline std::string resultLine(unsigned short code) {
    char line[256];
    zelresult_describe(code, line, sizeof line);
    return line;
}

} // namespace zeltools
