/*
 * Builds the media list of a freshly started printer and packs any media list into the payload of
 * the media-information answer: a 3-byte head, then 10 little-endian bytes per entry.
 */
#include "emulator/model/media_entry.h"

#include "emulator/model/little_endian.h"
#include "emulator/model/wire.h"

#include <algorithm>

namespace zelsim {

std::vector<MediaEntry> defaultMedia() {
    return {
        {'A', 1844, 1240, 0}, {'B', 1844, 2492, 0}, {'0', 1844, 2494, 2},
        {'1', 1844, 3094, 2}, {'2', 1844, 3694, 2}, {0x40, 1844, 3752, 3},
    };
}

Bytes mediaPayload(const std::vector<MediaEntry>& media) {
    // Entries past wire::kMaxMediaEntries are dropped, so the count byte always matches the
    // entries actually sent.
    const std::size_t count = std::min(media.size(), wire::kMaxMediaEntries);
    // The buffer starts zero-filled, so byte 1 and entry bytes 5, 7, 8 and 9 stay 0 without being
    // written.
    Bytes payload(3 + 10 * count, 0);
    payload[0] = 1;
    payload[2] = static_cast<std::uint8_t>(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 3 + 10 * i;
        payload[at] = media[i].code;
        putU16(payload, at + 1, media[i].width);
        putU16(payload, at + 3, media[i].height);
        payload[at + 6] = media[i].layout;
    }
    return payload;
}

} // namespace zelsim
