/*
 * Loads an image's bytes, from standard input or a mapped or read file, and picks a decoder by
 * matching the leading bytes against a table of signatures. width and height report the upright
 * size, after the EXIF orientation is applied when autoOrient is set. place plans the fit on that
 * upright size, joins the orientation turn and the fit's turn into one, asks the decoder for the
 * window in stored orientation, then checks damage, converts RGB colours, turns the small result
 * and puts it on paper.
 */
#include "tools/zelprint/image_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tools/zelprint/image_decoder.h"

namespace zelprint {

// The file's bytes: mapped from the file (the page cache holds them, not this
// process), or read from standard input, which cannot be mapped or read twice.
struct ImageFile::Content {
    // Points into either the mapping or read; it is set only after one of them holds the bytes.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    // Non-null only when mmap succeeded; the destructor unmaps it with size, so size must stay the
    // mapped length.
    void* mapped = nullptr;
    std::vector<std::uint8_t> read;

    ~Content() {
        if (mapped) munmap(mapped, size);
    }
};

namespace {

std::string systemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

void readAll(int fd, std::vector<std::uint8_t>& into) {
    // Reads 64 KiB at a time until read returns 0; EINTR is retried and any other error throws.
    std::uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw ImageError(systemError("cannot read"));
        }
        into.insert(into.end(), buffer, buffer + n);
    }
}

struct Format {
    const char* name;
    bool (*matches)(const std::uint8_t* head, std::size_t size);
    std::unique_ptr<ImageDecoder> (*open)(Bytes bytes);
};

bool startsWith(const std::uint8_t* head, std::size_t size, std::size_t at, const char* text) {
    const std::size_t n = std::strlen(text);
    // The length check comes first, so a file shorter than the signature fails the match instead
    // of being read past its end.
    return size >= at + n && std::memcmp(head + at, text, n) == 0;
}

// Checked in this order, and the first format that matches opens the decoder.
const Format kFormats[] = {
    {"PNG", [](const std::uint8_t* h, std::size_t n) { return startsWith(h, n, 0, "\x89PNG\r\n\x1A\n"); }, openPng},
    {"JPEG", [](const std::uint8_t* h, std::size_t n) { return startsWith(h, n, 0, "\xFF\xD8\xFF"); }, openJpeg},
    {"TIFF", [](const std::uint8_t* h, std::size_t n) {
         return startsWith(h, n, 0, "II*") || startsWith(h, n, 0, "MM\0*") || startsWith(h, n, 0, "II+") ||
                startsWith(h, n, 0, "MM\0+");
     }, openTiff},
    {"WebP", [](const std::uint8_t* h, std::size_t n) { return startsWith(h, n, 0, "RIFF") && startsWith(h, n, 8, "WEBP"); },
     openWebp},
    // An ISO media file ("ftyp" box) of a HEIF brand.
    {"HEIF", [](const std::uint8_t* h, std::size_t n) {
         // The box type is at offset 4 and the brand at offset 8.
         if (!startsWith(h, n, 4, "ftyp")) return false;
         for (const char* brand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif", "avis"})
             if (startsWith(h, n, 8, brand)) return true;
         return false;
     }, openHeif},
};

} // namespace

ImageFile::ImageFile(const std::string& path, const ReadOptions& options)
    : bytes_(std::make_unique<Content>()), options_(options) {
    if (path == "-") {
        readAll(STDIN_FILENO, bytes_->read);
        bytes_->data = bytes_->read.data();
        bytes_->size = bytes_->read.size();
    } else {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw ImageError(systemError("cannot open"));
        struct stat info {};
        // Only a regular, non-empty file is mapped; the descriptor can be closed afterwards
        // because the mapping stays valid.
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            bytes_->size = static_cast<std::size_t>(info.st_size);
            void* mapped = mmap(nullptr, bytes_->size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED) {
                bytes_->mapped = mapped;
                bytes_->data = static_cast<const std::uint8_t*>(mapped);
            }
        }
        if (!bytes_->mapped) {  // a pipe or another file that cannot be mapped
            // Resets the size set at 282, since mmap may have failed after it was set.
            bytes_->size = 0;
            try {
                // A directory is not read, so it falls through to the empty-file error. On a read
                // error the descriptor is closed before the exception is rethrown.
                if (!S_ISDIR(info.st_mode)) readAll(fd, bytes_->read);
            } catch (...) {
                ::close(fd);
                throw;
            }
            bytes_->data = bytes_->read.data();
            bytes_->size = bytes_->read.size();
        }
        ::close(fd);
    }
    if (bytes_->size == 0) throw ImageError("the file is empty (or a directory)");
    for (const Format& format : kFormats)
        if (format.matches(bytes_->data, bytes_->size)) {
            // The span points at bytes owned through a pointer, so moving the ImageFile leaves it
            // valid. decoder_ is declared after bytes_, so it is destroyed first.
            decoder_ = format.open({bytes_->data, bytes_->size});
            break;
        }
    if (!decoder_) throw ImageError("not a PNG, JPEG, TIFF, WebP or HEIF image");
}

// Defaulted here, where Content and ImageDecoder are complete types.
ImageFile::~ImageFile() = default;
ImageFile::ImageFile(ImageFile&&) noexcept = default;
ImageFile& ImageFile::operator=(ImageFile&&) noexcept = default;

namespace {

Turn storedToUpright(const ImageHeader& header, const ReadOptions& options) {
    // With autoOrient off, the identity turn leaves the stored size as the printed size.
    return options.autoOrient ? uprightTurn(header.orientation) : Turn{};
}

} // namespace

unsigned ImageFile::width() const {
    const ImageHeader& h = decoder_->header();
    return storedToUpright(h, options_).swap ? h.height : h.width;
}

unsigned ImageFile::height() const {
    const ImageHeader& h = decoder_->header();
    return storedToUpright(h, options_).swap ? h.width : h.height;
}

Placed ImageFile::place(unsigned mediumWidth, unsigned mediumHeight, Fit fit) {
    const ImageHeader& header = decoder_->header();
    const FitPlan plan = planFit(width(), height(), mediumWidth, mediumHeight, fit);
    // The stored image goes through one turn to the medium: upright, then
    // turned to the medium's orientation. The window is asked for in stored
    // orientation and turned once it is small.
    const Turn toMedium = followedBy(storedToUpright(header, options_), plan.turn);
    DecodeRequest request;
    // The decode size is in stored axes, so the scaled sides are exchanged when the combined turn
    // swaps them.
    request.width = toMedium.swap ? plan.scaledHeight : plan.scaledWidth;
    request.height = toMedium.swap ? plan.scaledWidth : plan.scaledHeight;
    unsigned x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Two opposite corners of the window are mapped back to stored coordinates. Taking their
    // minimum and distance handles any flip: corners (5,0) and (0,9) give the window {0,0,6,10}.
    toMedium.source(request.width, request.height, plan.window.x, plan.window.y, x0, y0);
    toMedium.source(request.width, request.height, plan.window.x + plan.window.width - 1,
                    plan.window.y + plan.window.height - 1, x1, y1);
    request.window = {std::min(x0, x1), std::min(y0, y1), (x0 > x1 ? x0 - x1 : x1 - x0) + 1,
                      (y0 > y1 ? y0 - y1 : y1 - y0) + 1};
    request.commonProfile = options_.sourceProfile;
    // Cleared so that damage() describes only this call.
    damage_.clear();
    RgbImage part = decoder_->decode(request, damage_);
    if (!damage_.empty() && !options_.allowDamaged)
        throw ImageError(std::string("the ") + header.kind + " image is damaged: " + damage_);
    // CMYK images are converted while they are decoded, so only RGB data is converted here, in
    // place.
    if (!header.cmyk)
        if (const ColourConversion conversion = ColourConversion::rgb(header.colour, options_.sourceProfile))
            conversion.apply(part.pixels.data(), part.pixels.data(), std::size_t{part.width} * part.height);
    // Turned only after decoding, so the turn works on the small window and not on the whole
    // stored image.
    return {onPaper(turned(part, toMedium), plan, mediumWidth, mediumHeight), plan.note};
}

RgbImage loadImage(const std::string& path, const ReadOptions& options) {
    ImageFile file(path, options);
    // Using the image's own size with Exact makes planFit return at its first branch: no scaling,
    // the whole image as the window and an empty note.
    return file.place(file.width(), file.height(), Fit::Exact).image;
}

void checkImageSize(unsigned long long width, unsigned long long height) {
    if (width == 0 || height == 0) throw ImageError("the image is empty");
    // Both sides fit in 32 bits, so their product cannot overflow 64.
    if (width * height > kMaxImagePixels)
        throw ImageError("the image is too large (" + std::to_string(width) + "x" + std::to_string(height) +
                         " pixels; at most " + std::to_string(kMaxImagePixels / 1'000'000) + " million)");
}

} // namespace zelprint
