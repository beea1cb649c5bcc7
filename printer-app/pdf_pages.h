// PDF documents as page images: poppler's pdftoppm renders each page at the
// printer's resolution in a process of its own (a damaged or hostile PDF can
// only take that process down), into a private directory beside the job.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelprintd {

class PdfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where pdftoppm is; tests and packagers may point elsewhere.
inline constexpr const char* kPdfToPpm = "/usr/bin/pdftoppm";

// The rendered pages of a PDF (PNG files in page order) in a directory of
// their own, removed with everything in it when this goes away.
class RenderedPdf {
public:
    RenderedPdf(const std::string& pdf, const std::filesystem::path& workDir, int resolution);  // PdfError
    ~RenderedPdf();
    RenderedPdf(const RenderedPdf&) = delete;
    RenderedPdf& operator=(const RenderedPdf&) = delete;

    const std::vector<std::filesystem::path>& pages() const { return pages_; }

private:
    std::filesystem::path dir_;
    std::vector<std::filesystem::path> pages_;
};

} // namespace zelprintd
