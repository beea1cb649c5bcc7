// Builds firmware images from S-record files.
#pragma once

namespace zel {

class MotReader {};

} // namespace zel
