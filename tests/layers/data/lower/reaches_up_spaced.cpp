// The same, written with spaces inside the directive.
  #  include "tests/layers/data/upper/upper.h"
