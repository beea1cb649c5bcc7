// A header whose name only begins like an allowed folder's.
#include "tests/layers/data/lower_other/other.h"
