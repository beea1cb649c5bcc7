/*
 * Turns a job's pages into printed sheets along both PAPPL paths. Raster jobs arrive through
 * startRasterJob, then startRasterPage, writeRasterLine for each row and endRasterPage for each
 * page, then endRasterJob; image and PDF documents go through printDocument. Both paths share a
 * JobSheets, kept as the job's data in the raster path, which holds the chosen medium and settings
 * and collects fitted pages as panels. A sheet is delivered as soon as it holds as many panels as
 * the medium has, and finishing pads a partial sheet with blank panels before delivering it.
 */
#include "printer-app/job_pages.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "printer-app/driver.h"
#include "printer-app/pdf_pages.h"
#include "printer-app/sheet_delivery.h"
#include "printer-app/vendor_options.h"
#include "tools/zelprint/fitting.h"
#include "tools/zelprint/image_file.h"

namespace zelprintd {

namespace {

using zelprint::RgbImage;

// A job's sheets in the making.
struct JobSheets {
    IppMedium medium;
    SheetSettings settings;
    zelprint::Fit fit = zelprint::Fit::Contain;
    std::vector<RgbImage> panels;  // pages placed on the current sheet
    RgbImage page;                 // the raster page being received
    unsigned bitsPerPixel = 24;
    bool blackIsZero = false;      // 8-bit black (device K) instead of sGray
};

JobSheets* sheetsOf(pappl_job_t* job) { return static_cast<JobSheets*>(papplJobGetData(job)); }

// The medium the job asked for; the printer's first medium when it asked
// for none of them (the page is then fitted to it).
const IppMedium* chosenMedium(pappl_job_t* job, const pappl_pr_options_t& options) {
    const auto& media = extensionOf(papplJobGetPrinter(job)).media;
    // With no media there is nothing to fall back on, so the caller refuses the job.
    if (media.empty()) return nullptr;
    const IppMedium* m = findMedium(media, options.media.size_name, options.media.size_width, options.media.size_length);
    // A request that matches nothing by name or size falls back to the first medium with a warning
    // instead of failing; the page is fitted to that medium later.
    if (!m) {
        papplLogJob(job, PAPPL_LOGLEVEL_WARN, "Medium \"%s\" (%dx%d) is not loaded; printing on %s.",
                    options.media.size_name, options.media.size_width, options.media.size_length,
                    media.front().name.c_str());
        m = &media.front();
    }
    return m;
}

std::unique_ptr<JobSheets> newSheets(pappl_job_t* job, const pappl_pr_options_t& options) {
    const IppMedium* medium = chosenMedium(job, options);
    if (!medium) {
        papplJobSetMessage(job, "The printer reports no media.");
        return nullptr;
    }
    auto sheets = std::make_unique<JobSheets>();
    sheets->medium = *medium;
    sheets->settings = sheetSettings(options, extensionOf(papplJobGetPrinter(job)).printerProfile);
    // Only the fill bit of print-scaling crops (Cover); every other scaling, auto included, fits
    // the whole page inside (Contain).
    sheets->fit = (options.print_scaling & PAPPL_SCALING_FILL) ? zelprint::Fit::Cover : zelprint::Fit::Contain;
    papplLogJob(job, PAPPL_LOGLEVEL_INFO, "Medium %s, %u copies, sharpening \"%s\", gamma %u.", medium->name.c_str(),
                sheets->settings.copies, sheets->settings.sharpen.c_str(), sheets->settings.gammaX100);
    return sheets;
}

bool printPanels(pappl_job_t* job, pappl_device_t* device, JobSheets& sheets) {
    const zelprint::Medium& m = sheets.medium.medium;
    while (sheets.panels.size() < m.panels()) sheets.panels.emplace_back(m.width, m.height);  // white
    const bool ok = deliverSheet(job, device, m, sheets.panels, sheets.settings);
    // Panels are cleared whether delivery worked or not, so a failed sheet is never sent a second
    // time.
    sheets.panels.clear();
    if (ok) papplJobSetImpressionsCompleted(job, 1);
    return ok;
}

// Places a page on the sheet (place fits it to the medium); prints the sheet
// when it is full. `what` names the page in the log when it cannot be fitted.
bool addPage(pappl_job_t* job, pappl_device_t* device, JobSheets& sheets, const std::string& what,
             const std::function<zelprint::Placed(const zelprint::Medium&)>& place) {
    const zelprint::Medium& m = sheets.medium.medium;
    try {
        // A FitError fails only this page, with its message set on the job; any other exception
        // passes through addPage to the caller.
        zelprint::Placed placed = place(m);
        if (!placed.note.empty())
            papplLogJob(job, PAPPL_LOGLEVEL_INFO, "Page %s, on the medium's %ux%u.", placed.note.c_str(), m.width,
                        m.height);
        sheets.panels.push_back(std::move(placed.image));
    } catch (const zelprint::FitError& e) {
        papplJobSetMessage(job, "%s", e.what());
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "%s: %s", what.c_str(), e.what());
        return false;
    }
    // Short-circuit: the sheet is delivered only once it holds the medium's panel count; until
    // then the result is true.
    return sheets.panels.size() < m.panels() || printPanels(job, device, sheets);
}

// A document's page from an image file: decoded straight to the medium's
// size, turned upright by its EXIF orientation, its colours brought from its
// own profile into the space colour matching starts from.
bool addImageFile(pappl_job_t* job, pappl_device_t* device, JobSheets& sheets, const std::string& path) {
    zelprint::ReadOptions reading;
    reading.sourceProfile = sheets.settings.iccSource;
    // Errors from opening the file are outside addPage's FitError handler and reach
    // printDocument's handler.
    zelprint::ImageFile file(path, reading);
    const std::string what = "Image of " + std::to_string(file.width()) + "x" + std::to_string(file.height());
    return addPage(job, device, sheets, what, [&](const zelprint::Medium& m) {
        return file.place(m.width, m.height, sheets.fit);
    });
}

bool finishSheets(pappl_job_t* job, pappl_device_t* device, JobSheets& sheets) {
    return sheets.panels.empty() || printPanels(job, device, sheets);
}

} // namespace

bool startRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*) {
    std::unique_ptr<JobSheets> sheets = newSheets(job, *options);
    if (!sheets) return false;
    papplJobSetData(job, sheets.release());
    return true;
}

bool startRasterPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*, unsigned) {
    JobSheets* sheets = sheetsOf(job);
    if (!sheets) return false;
    const auto& h = options->header;
    // Only 8 bits per colour is accepted, as three colours (24 bits) or one grey (8 bits), and a
    // page with no width or height is refused before any buffer is made.
    if (h.cupsBitsPerColor != 8 || (h.cupsBitsPerPixel != 24 && h.cupsBitsPerPixel != 8) || h.cupsWidth == 0 ||
        h.cupsHeight == 0) {
        papplJobSetMessage(job, "Unsupported raster page: %u bits per pixel.", h.cupsBitsPerPixel);
        return false;
    }
    // The product is computed in 64 bits, so two large 32-bit sizes cannot wrap around below the
    // limit.
    if (static_cast<unsigned long long>(h.cupsWidth) * h.cupsHeight > zelprint::kMaxImagePixels) {
        papplJobSetMessage(job, "Raster page of %ux%u is too large.", h.cupsWidth, h.cupsHeight);
        return false;
    }
    sheets->bitsPerPixel = h.cupsBitsPerPixel;
    sheets->blackIsZero = h.cupsColorSpace == CUPS_CSPACE_K;
    sheets->page = RgbImage(h.cupsWidth, h.cupsHeight);
    return true;
}

bool writeRasterLine(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*, unsigned y, const unsigned char* line) {
    JobSheets* sheets = sheetsOf(job);
    if (!sheets || y >= sheets->page.height) return false;
    std::uint8_t* row = sheets->page.at(0, y);
    const unsigned width = sheets->page.width;
    if (sheets->bitsPerPixel == 24) {
        // Copies exactly width*3 bytes, which the row holds because startRasterPage sized the page
        // from the same header and required 24 bits per pixel.
        std::memcpy(row, line, static_cast<std::size_t>(width) * 3);
    } else {
        for (unsigned x = 0; x < width; ++x) {
            // For a K page, 200 becomes 55; the grey byte is written to all three channels.
            const std::uint8_t v = sheets->blackIsZero ? static_cast<std::uint8_t>(255 - line[x]) : line[x];
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
        }
    }
    return true;
}

bool endRasterPage(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t* device, unsigned) {
    JobSheets* sheets = sheetsOf(job);
    if (!sheets) return false;
    const RgbImage& page = sheets->page;
    const std::string what = "Page of " + std::to_string(page.width) + "x" + std::to_string(page.height);
    const bool ok = addPage(job, device, *sheets, what, [&](const zelprint::Medium& m) {
        return zelprint::fitToMedium(page, m.width, m.height, sheets->fit);
    });
    sheets->page = RgbImage();
    return ok;
}

bool endRasterJob(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t* device) {
    // Moving the data into a unique_ptr and clearing the job's pointer frees it on every return; a
    // cancelled job's partial sheet is never printed.
    std::unique_ptr<JobSheets> sheets(sheetsOf(job));
    papplJobSetData(job, nullptr);
    return sheets && !papplJobIsCanceled(job) && finishSheets(job, device, *sheets);
}

namespace {

// Prints the pages of a document file, each read as an image by `pages`
// (which returns the files to read in order).
template <typename Pages>
bool printDocument(pappl_job_t* job, pappl_device_t* device, Pages pages) {
    pappl_pr_options_t* options = papplJobCreatePrintOptions(job, 1, true);
    if (!options) return false;
    bool ok = false;
    if (std::unique_ptr<JobSheets> sheets = newSheets(job, *options)) {
        try {
            const char* file = papplJobGetFilename(job);
            if (!file) throw zelprint::ImageError("the job has no document");
            papplLogJob(job, PAPPL_LOGLEVEL_DEBUG, "Reading %s (%s).", file, papplJobGetFormat(job));
            // pages calls this once per page file with the total count, which resets the job's
            // impressions each time; a false return, from cancellation or a failed page, stops the
            // remaining PDF pages.
            ok = pages(file, [&](const std::string& path, std::size_t count) {
                papplJobSetImpressions(job, static_cast<int>(count));
                return !papplJobIsCanceled(job) && addImageFile(job, device, *sheets, path);
            });
            // The last, partly filled sheet is printed only when every page succeeded.
            ok = ok && finishSheets(job, device, *sheets);
        } catch (const std::exception& e) {
            papplJobSetMessage(job, "%s", e.what());
            papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Cannot print the document: %s", e.what());
        }
    }
    papplJobDeletePrintOptions(options);
    return ok;
}

} // namespace

bool printImageFile(pappl_job_t* job, pappl_device_t* device, void*) {
    return printDocument(job, device, [](const char* file, const auto& page) { return page(file, 1); });
}

bool printPdfFile(pappl_job_t* job, pappl_device_t* device, void*) {
    return printDocument(job, device, [](const char* file, const auto& page) {
        // Each page of the PDF, rendered at the printer's resolution, is read as an image file in
        // order.
        const RenderedPdf pdf(file, std::filesystem::path(file).parent_path(), kResolution);
        for (const auto& path : pdf.pages())
            if (!page(path.string(), pdf.pages().size())) return false;
        return true;
    });
}

} // namespace zelprintd
