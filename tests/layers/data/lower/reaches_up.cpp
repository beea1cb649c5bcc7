// A file of the lower layer that includes a header of the upper one.
#include "tests/layers/data/lower/lower.h"
#include "tests/layers/data/upper/upper.h"
