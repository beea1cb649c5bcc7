// A header of the lower layer of the fixture.
#pragma once

#include <string>

#include "tests/layers/data/lower/lower_detail.h"
#include "zelusb.h"
