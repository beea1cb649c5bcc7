// TIFF (libtiff), WebP (libwebp) and HEIF (libheif): formats whose libraries
// decode an image whole. Each is decoded once, as R,G,B,A or R,G,B, and
// scaled from that one copy; colour profiles and EXIF orientation come from
// the format's own places for them. HEIF images come turned as the file says
// (its transformations are part of the image); libtiff turns TIFF images.
#include <libheif/heif.h>
#include <tiffio.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tools/zelprint/image_decoder.h"
#include "tools/zelprint/orientation.h"

namespace zelprint {

namespace {

// Rows of R,G,B,A (or R,G,B with `channels` 3) pushed through the scaler,
// transparent parts over white paper.
RgbImage scaleRows(const std::uint8_t* pixels, std::size_t stride, int channels, unsigned width, unsigned height,
                   const DecodeRequest& request) {
    // The scaler is sized for the whole decoded image, but only the rows between firstRow() and
    // endRow() are converted and pushed.
    RowScaler scaler(width, height, request.width, request.height, request.window);
    // One R,G,B row buffer is refilled for each pushed row.
    std::vector<std::uint8_t> rgb(std::size_t{width} * 3);
    for (unsigned y = scaler.firstRow(); y < scaler.endRow(); ++y) {
        // stride is in bytes and may exceed width times channels, as with libheif planes.
        const std::uint8_t* in = pixels + y * stride;
        for (unsigned x = 0; x < width; ++x, in += channels) {
            // Each channel is blended over white paper with rounding: alpha 255 keeps the value
            // and alpha 0 gives 255; a value of 0 at alpha 128 gives (0 + 255*127 + 127) / 255 =
            // 127.
            const unsigned alpha = channels == 4 ? in[3] : 255;
            for (int c = 0; c < 3; ++c)
                rgb[3 * x + c] = static_cast<std::uint8_t>((in[c] * alpha + 255 * (255 - alpha) + 127) / 255);
        }
        // The whole row is converted, so it starts at column 0.
        scaler.push(y, rgb.data(), 0);
    }
    return scaler.take();
}

// --- TIFF ---------------------------------------------------------------------

// libtiff reports through process-wide handlers; the last error is kept for
// the message (zelprint reads one image at a time).
thread_local std::string tiffError;

// The encoded bytes and the current read position that libtiff's client callbacks work on.
struct MemoryFile {
    Bytes bytes;
    toff_t at = 0;
};

// The handlers are installed and tiffError is cleared on every open, so a message left by an
// earlier image never appears as this one's error.
TIFF* openTiffBytes(MemoryFile& file) {
    TIFFSetErrorHandler([](const char*, const char* format, va_list args) {
        // The formatted message is cut to 255 characters.
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        tiffError = text;
    });
    TIFFSetWarningHandler(nullptr);
    tiffError.clear();
    return TIFFClientOpen(
        "image", "rm", &file,
        [](thandle_t h, tdata_t out, tmsize_t size) -> tmsize_t {
            auto* f = static_cast<MemoryFile*>(h);
            // A read is limited to the bytes left after the position; a position at or past the
            // end gives 0.
            const tmsize_t n = std::min<tmsize_t>(size, static_cast<tmsize_t>(f->bytes.size() - std::min<toff_t>(f->at, f->bytes.size())));
            if (n > 0) std::memcpy(out, f->bytes.data() + f->at, static_cast<std::size_t>(n));
            f->at += static_cast<toff_t>(std::max<tmsize_t>(n, 0));
            return n;
        },
        [](thandle_t, tdata_t, tmsize_t) -> tmsize_t { return 0; },
        [](thandle_t h, toff_t offset, int whence) -> toff_t {
            auto* f = static_cast<MemoryFile*>(h);
            // SEEK_SET is absolute, SEEK_CUR relative to the position and any other value relative
            // to the end; a position past the end makes later reads return 0.
            f->at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? f->at + offset : f->bytes.size() + offset;
            return f->at;
        },
        [](thandle_t) { return 0; }, [](thandle_t h) -> toff_t { return static_cast<MemoryFile*>(h)->bytes.size(); },
        [](thandle_t h, tdata_t* base, toff_t* size) {
            auto* f = static_cast<MemoryFile*>(h);
            *base = const_cast<std::uint8_t*>(f->bytes.data());
            *size = f->bytes.size();
            return 1;
        },
        [](thandle_t, tdata_t, toff_t) {});
}

// Lets a unique_ptr close a TIFF handle on every path, including throws.
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using Tiff = std::unique_ptr<TIFF, TiffCloser>;

class TiffDecoder : public ImageDecoder {
public:
    // Only the header is read here; the handle is closed when the constructor returns, and
    // decode() opens the bytes again.
    explicit TiffDecoder(Bytes bytes) : file_{bytes} {
        Tiff tiff(openTiffBytes(file_));
        if (!tiff) throw ImageError("the TIFF image cannot be read: " + tiffError);
        std::uint32_t width = 0, height = 0, length = 0;
        void* profile = nullptr;
        TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
        header_.kind = "TIFF";
        header_.width = width;
        header_.height = height;
        // The profile pointer belongs to the TIFF handle that closes at the end of the
        // constructor, so its bytes are copied into a vector.
        if (TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &length, &profile) && profile) {
            const auto* p = static_cast<const std::uint8_t*>(profile);
            header_.colour = ColourSource::fromProfile(std::vector<std::uint8_t>(p, p + length));
        }
        char message[1024] = {};
        // TIFFRGBAImageOK tells whether libtiff's RGBA reader handles this image's layout, filling
        // message with the reason when it does not; testing it here rejects such files before
        // decoding.
        if (!TIFFRGBAImageOK(tiff.get(), message))
            throw ImageError(std::string("the TIFF image cannot be read: ") + message);
        checkImageSize(width, height);
    }

    RgbImage decode(const DecodeRequest& request, std::string& damage) override {
        // The header read moved the position, so it is rewound before the bytes are opened again.
        file_.at = 0;
        Tiff tiff(openTiffBytes(file_));
        if (!tiff) throw ImageError("the TIFF image cannot be read: " + tiffError);
        // 0xFFFFFFFF is opaque white in every channel, so pixels the reader leaves unwritten print
        // as white; ORIENTATION_TOPLEFT below puts the top row first.
        std::vector<std::uint32_t> raster(std::size_t{header_.width} * header_.height, 0xFFFFFFFF);
        // Not stopping at an error leaves what could be read (the rest white).
        if (!TIFFReadRGBAImageOriented(tiff.get(), header_.width, header_.height, raster.data(), ORIENTATION_TOPLEFT, 0) ||
            !tiffError.empty())
            damage = tiffError.empty() ? "the pixels cannot be decoded" : tiffError;
        // Each value is A,B,G,R from the high byte down: R,G,B,A in memory on
        // little-endian machines; made so on others.
        for (std::uint32_t& v : raster) {
            // TIFFGetR, TIFFGetG, TIFFGetB and TIFFGetA extract channels from the packed value, so
            // the bytes come out R,G,B,A in memory on any byte order.
            const std::uint8_t bytes[4] = {std::uint8_t(TIFFGetR(v)), std::uint8_t(TIFFGetG(v)), std::uint8_t(TIFFGetB(v)),
                                           std::uint8_t(TIFFGetA(v))};
            std::memcpy(&v, bytes, 4);
        }
        // Each raster row is width values of four bytes.
        return scaleRows(reinterpret_cast<const std::uint8_t*>(raster.data()), std::size_t{header_.width} * 4, 4,
                         header_.width, header_.height, request);
    }

private:
    MemoryFile file_;
};

// --- WebP ---------------------------------------------------------------------

class WebpDecoder : public ImageDecoder {
public:
    // Only the bitstream features are read here; the pixels are decoded in decode().
    explicit WebpDecoder(Bytes bytes) : bytes_(bytes) {
        WebPBitstreamFeatures features{};
        if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK)
            throw ImageError("the WebP image cannot be read");
        if (features.has_animation) throw ImageError("animated WebP images are not supported");
        header_.kind = "WebP";
        header_.width = static_cast<unsigned>(features.width);
        header_.height = static_cast<unsigned>(features.height);
        // Alpha decides whether decode() asks for R,G,B,A, so transparent areas can be whitened in
        // scaleRows.
        alpha_ = features.has_alpha != 0;
        const WebPData data{bytes.data(), bytes.size()};
        // The demuxer is only used to find the ICCP and EXIF chunks; if it cannot be made, the
        // header keeps its default colour and orientation.
        if (WebPDemuxer* demux = WebPDemux(&data)) {
            WebPChunkIterator chunk{};
            // Chunk number 1 asks for the first chunk with that name.
            if (WebPDemuxGetChunk(demux, "ICCP", 1, &chunk))
                header_.colour = ColourSource::fromProfile(
                    std::vector<std::uint8_t>(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size));
            // The iterator is released after each lookup before it is reused for the next.
            WebPDemuxReleaseChunkIterator(&chunk);
            if (WebPDemuxGetChunk(demux, "EXIF", 1, &chunk))
                header_.orientation = exifOrientation(chunk.chunk.bytes, chunk.chunk.size);
            WebPDemuxReleaseChunkIterator(&chunk);
            WebPDemuxDelete(demux);
        }
        checkImageSize(header_.width, header_.height);
    }

    RgbImage decode(const DecodeRequest& request, std::string&) override {
        int width = 0, height = 0;
        // The buffer comes from libwebp, so it is freed with WebPFree when this returns or throws.
        std::unique_ptr<std::uint8_t, void (*)(void*)> pixels(
            alpha_ ? WebPDecodeRGBA(bytes_.data(), bytes_.size(), &width, &height)
                   : WebPDecodeRGB(bytes_.data(), bytes_.size(), &width, &height),
            WebPFree);
        if (!pixels) throw ImageError("the WebP image cannot be decoded");
        const int channels = alpha_ ? 4 : 3;
        // The row stride is worked out from the width libwebp reports for the decoded image.
        return scaleRows(pixels.get(), std::size_t(width) * channels, channels, header_.width, header_.height, request);
    }

private:
    Bytes bytes_;
    bool alpha_ = false;
};

// --- HEIF ---------------------------------------------------------------------

struct HeifFree {
    // One overload per libheif type lets one deleter serve every unique_ptr in the decoder.
    void operator()(heif_context* c) const { heif_context_free(c); }
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
    void operator()(heif_image* i) const { heif_image_release(i); }
    void operator()(heif_color_profile_nclx* n) const { heif_nclx_color_profile_free(n); }
};

// Any libheif status other than heif_error_Ok becomes an ImageError carrying the library's
// message.
void checkHeif(heif_error error, const char* what) {
    if (error.code != heif_error_Ok) throw ImageError(std::string("the HEIF image ") + what + ": " + error.message);
}

class HeifDecoder : public ImageDecoder {
public:
    explicit HeifDecoder(Bytes bytes) : context_(heif_context_alloc()) {
        if (!context_) throw std::bad_alloc();
        // The context reads from the caller's buffer without copying it, so the memory behind
        // `bytes` must stay valid as long as this decoder.
        checkHeif(heif_context_read_from_memory_without_copy(context_.get(), bytes.data(), bytes.size(), nullptr),
                  "cannot be read");
        heif_image_handle* handle = nullptr;
        checkHeif(heif_context_get_primary_image_handle(context_.get(), &handle), "cannot be read");
        // The handle is owned as soon as it exists, so it is released if a later step throws.
        handle_.reset(handle);
        header_.kind = "HEIF";
        header_.width = static_cast<unsigned>(heif_image_handle_get_width(handle));
        header_.height = static_cast<unsigned>(heif_image_handle_get_height(handle));
        // An ICC profile (prof or rICC) is passed on as raw bytes, while an nclx profile gives its
        // CICP primaries and transfer codes; any other type leaves the header's colour as it was.
        switch (heif_image_handle_get_color_profile_type(handle)) {
        case heif_color_profile_type_prof:
        case heif_color_profile_type_rICC: {
            // A reported size of zero leaves the vector empty, and no profile is read.
            std::vector<std::uint8_t> icc(heif_image_handle_get_raw_color_profile_size(handle));
            if (!icc.empty() && heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok)
                header_.colour = ColourSource::fromProfile(std::move(icc));
            break;
        }
        case heif_color_profile_type_nclx: {
            heif_color_profile_nclx* nclx = nullptr;
            if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok && nclx) {
                // Taking ownership here frees the nclx profile when the block ends, after its two
                // fields have been read.
                std::unique_ptr<heif_color_profile_nclx, HeifFree> owned(nclx);
                header_.colour = cicpSource(nclx->color_primaries, nclx->transfer_characteristics);
            }
            break;
        }
        default: break;
        }
        checkImageSize(header_.width, header_.height);
    }

    RgbImage decode(const DecodeRequest& request, std::string&) override {
        heif_image* decoded = nullptr;
        // Alpha decides the chroma layout, so transparent parts can be blended over white in
        // scaleRows.
        const bool alpha = heif_image_handle_has_alpha_channel(handle_.get()) != 0;
        checkHeif(heif_decode_image(handle_.get(), &decoded, heif_colorspace_RGB,
                                    alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr),
                  "cannot be decoded");
        std::unique_ptr<heif_image, HeifFree> image(decoded);
        int stride = 0;
        // libheif gives the stride of the interleaved plane in bytes, padding included, and it is
        // passed on unchanged.
        const std::uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
        if (!plane) throw ImageError("the HEIF image cannot be decoded");
        return scaleRows(plane, static_cast<std::size_t>(stride), alpha ? 4 : 3,
                         static_cast<unsigned>(heif_image_get_width(decoded, heif_channel_interleaved)),
                         static_cast<unsigned>(heif_image_get_height(decoded, heif_channel_interleaved)), request);
    }

private:
    std::unique_ptr<heif_context, HeifFree> context_;
    std::unique_ptr<heif_image_handle, HeifFree> handle_;
};

} // namespace

// Each factory reads the header in the decoder's constructor, so an unreadable or oversized image
// raises its error when opened, before any decode.
std::unique_ptr<ImageDecoder> openTiff(Bytes bytes) { return std::make_unique<TiffDecoder>(bytes); }
std::unique_ptr<ImageDecoder> openWebp(Bytes bytes) { return std::make_unique<WebpDecoder>(bytes); }
std::unique_ptr<ImageDecoder> openHeif(Bytes bytes) { return std::make_unique<HeifDecoder>(bytes); }

} // namespace zelprint
