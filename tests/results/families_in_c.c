/* zelusb.h's family tests are C constant expressions: the header is C too. */
#include "zelusb.h"

_Static_assert(ZELUSB_BUSY_STATE(ZELUSB_BUSY_1) && !ZELUSB_BUSY_STATE(ZELUSB_BUSY), "busy states");
_Static_assert(ZELUSB_PASSING_STATE(2209) && !ZELUSB_PASSING_STATE(2210), "passing states");
_Static_assert(ZELUSB_E_PRINTER(ZELUSB_E_NO_PAPER) && !ZELUSB_E_PRINTER(2311), "printer errors");
_Static_assert(ZELUSB_E_CATEGORY5(ZELUSB_E_FW_SYNTAX) && !ZELUSB_E_CATEGORY5(3256), "category 5");
_Static_assert(ZELUSB_E_CATEGORY1_4(ZELUSB_E_ANSWER_FD) && !ZELUSB_E_CATEGORY1_4(4556), "categories 1 to 4");
