// The sheets of a run, prepared on a thread of their own: each image is
// opened and placed on the medium (turned upright, in the common colours,
// damage allowed or not as asked) while the sheet before it is sent, so the printer
// waits neither for decoding nor for scaling after the first sheet. The first
// image is read as soon as the source is made (while the printer is opened);
// its shape chooses the medium. At most one sheet waits ready, so memory
// holds two sheets at most whatever the number of images.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/zelprint/command_line.h"
#include "tools/zelprint/image_file.h"
#include "tools/zelprint/rgb_image.h"

namespace zelprint {

struct Sheet {
    std::vector<RgbImage> images;    // each the medium's image size
    std::vector<std::string> notes;  // "photo.jpg: scaled from ... to ...", "photo.jpg: damaged (...)"
};

class SheetSource {
public:
    SheetSource(std::vector<std::string> paths, const ReadOptions& reading, Fit fit);
    ~SheetSource();  // stops the thread and waits for it
    SheetSource(const SheetSource&) = delete;
    SheetSource& operator=(const SheetSource&) = delete;

    // The size of the first image as printed (upright), once it is opened; Failure when it cannot be.
    std::pair<unsigned, unsigned> firstSize();
    // The medium's image size and its images per sheet: fitting starts.
    void setMedium(unsigned width, unsigned height, std::size_t perSheet);
    // The next sheet (waits for it); nothing after the last. Failure when an
    // image of it cannot be read or fitted.
    std::optional<Sheet> next();

private:
    void run();
    void prepare();
    ImageFile open(std::size_t index);
    bool put(Sheet sheet);  // false when the source is stopping

    const std::vector<std::string> paths_;
    const ReadOptions reading_;
    const Fit fit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool firstRead_ = false;
    unsigned firstWidth_ = 0, firstHeight_ = 0;
    bool mediumSet_ = false;
    unsigned width_ = 0, height_ = 0;
    std::size_t perSheet_ = 1;
    std::optional<Sheet> ready_;
    bool finished_ = false;
    std::string error_;
    bool stopping_ = false;
    std::thread thread_;  // last: started when everything above exists
};

} // namespace zelprint
