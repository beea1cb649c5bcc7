// The page side of a session: checking an image's size against the printer's
// media, opening a page on the printer (status, page identifier, pre-print
// data, Print Command), delivering its pixels to the open page (page_job.h)
// and closing it. Each returns 1 or 0 and writes the result code.
//
// startPage makes the session's PageJob and keeps the printer lock from its
// success until endPage, which destroys the job; the thread that opened a
// page must close it. A write while no page is open sends the bytes to the
// printer as they are.
#pragma once

#include <cstdint>

namespace zel {

class PrinterSession;

int checkImageFormat(PrinterSession& session, std::uint16_t format, std::uint16_t channels, std::uint16_t bits,
                     std::uint16_t width, std::uint16_t height, std::uint16_t* result);

int startPage(PrinterSession& session, std::uint16_t printOptions, std::uint16_t* pageId, std::uint16_t* result);

// A panel write (layouts 2 and 3) must carry exactly one panel: any other
// length is refused with 1006 and collects nothing, and so is a panel after
// the page's sheet was complete (a page holds one sheet). *length stays as
// it came on success (all taken); on failure the export reports 0 taken.
int writePage(PrinterSession& session, const std::uint8_t* data, std::uint32_t* length, std::uint16_t* result);

int endPage(PrinterSession& session, std::uint16_t* result);

} // namespace zel
