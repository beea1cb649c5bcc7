/*
 * Renders a PDF by spawning pdftoppm into a fresh directory made by mkdtemp under workDir, then
 * collects the PNG files it wrote and sorts them by page number. A failed spawn, an abnormal or
 * non-zero exit, or no pages at all removes the directory and throws PdfError; otherwise the
 * destructor removes it with its files.
 */
#include "printer-app/pdf_pages.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace zelprintd {

namespace {

int pageNumber(const std::filesystem::path& file) {
    const std::string stem = file.stem().string();  // "page-07"
    // Reads the number after the last hyphen of the stem, so "page-10" gives 10 and sorts after
    // "page-9", which a plain string comparison would put first.
    return std::atoi(stem.substr(stem.rfind('-') + 1).c_str());
}

} // namespace

RenderedPdf::RenderedPdf(const std::string& pdf, const std::filesystem::path& workDir, int resolution) {
    std::string pattern = (workDir / "pdf-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw PdfError(std::string("cannot make a work directory: ") + std::strerror(errno));
    dir_ = pattern;
    const std::filesystem::path& dir = dir_;
    const std::string res = std::to_string(resolution);
    const std::string root = (dir / "page").string();
    const char* argv[] = {"pdftoppm", "-q", "-png", "-r", res.c_str(), pdf.c_str(), root.c_str(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, kPdfToPpm, nullptr, nullptr, const_cast<char**>(argv), environ);
    int status = 0;
    // waitpid is retried only when a signal interrupts it, so status holds the child's real exit
    // state before the checks below.
    if (spawned == 0)
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    std::vector<std::filesystem::path>& pages = pages_;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        if (entry.path().extension() == ".png") pages.push_back(entry.path());
    std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return pageNumber(a) < pageNumber(b); });
    // The directory is listed even when pdftoppm failed, but such a result is discarded: any one
    // of the four conditions removes everything and throws.
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || pages.empty()) {
        std::filesystem::remove_all(dir_, error);
        // A spawn failure reports posix_spawn's own error number, since errno is not set by it.
        if (spawned != 0) throw PdfError(std::string("cannot run ") + kPdfToPpm + ": " + std::strerror(spawned));
        throw PdfError("the PDF document cannot be read");
    }
}

RenderedPdf::~RenderedPdf() {
    std::error_code error;
    std::filesystem::remove_all(dir_, error);
}

} // namespace zelprintd
