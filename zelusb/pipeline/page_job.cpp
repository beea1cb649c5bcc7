/*
 * Runs one page. The constructor wires a converter to the session's tables, kernel and colour
 * world, and to a data stream over the printer link. start prepares the converter and records the
 * page total and the printer lock. write sends bytes straight through the converter, or for panel
 * layouts collects them into a sheet that is seam-corrected and converted in place once complete.
 */
#include "zelusb/pipeline/page_job.h"

namespace zel {

PageJob::PageJob(const PageOptions& options, ImagePipeline& pipeline, SelectedLink& link, PacketBuffer& packet,
                 std::span<std::uint8_t> workBuffer)
    : options_(options), pipeline_(pipeline), stream_(link, packet),
      converter_(PageSettings{pipeline.input, pipeline.output, pipeline.kernel, pipeline.world()}, stream_,
                 workBuffer) {
    stream_.reset();
}

void PageJob::start(std::shared_ptr<platform::NamedMutex> printerLock, std::uint8_t printId) {
    const PageFormat& format = options_.format;
    converter_.preparePage(format.width, format.printLength);
    // The page total counts three bytes per pixel: width 1000 and length 1500 give 4,500,000.
    stream_.setPageTotal(std::uint64_t{format.width} * 3 * format.printLength);
    stream_.recordTo(std::move(printerLock), printId);
}

PageJob::Written PageJob::write(const std::uint8_t* data, std::size_t length) {
    // Refreshes the colour world's entry points from the binding under the colour lock, since
    // another thread may have reloaded the library since the last write.
    pipeline_.world();  // the colour library's entry points as they are now
    if (panels()) return writeSheet(data, length);
    return converter_.convert(data, length, options_.swapped) == kResultOk ? Written::Taken : Written::Failed;
}

PageJob::Written PageJob::writeSheet(const std::uint8_t* data, std::size_t length) {
    const PageFormat& format = options_.format;
    const PanelSheet::Geometry geometry{format.width, format.height, format.panelGap, format.printLength,
                                        format.layoutMode};
    switch (sheet_.add(geometry, data, length)) {
    case PanelSheet::Outcome::WrongLength:
    case PanelSheet::Outcome::SheetFull:
        return Written::WrongPanel;
    case PanelSheet::Outcome::NoMemory:
        return Written::NoMemory;
    case PanelSheet::Outcome::Collected:
        return Written::Collected;
    case PanelSheet::Outcome::Complete:
        break;
    }
    const std::span<std::uint8_t> sheet = sheet_.sheet();
    if (pipeline_.seams.run(sheet.data(), format.width, format.printLength) < 0) {
        // Nothing was sent: the caller may write the last panel again.
        sheet_.giveBackLastPanel();
        return Written::NoMemory;
    }
    return converter_.convertInPlace(sheet.data(), sheet.size(), options_.swapped) == kResultOk ? Written::Taken
                                                                                                   : Written::Failed;
}

} // namespace zel
