/*
 * Prepares sheets on a worker thread that hands them one at a time to the caller through the
 * single ready_ slot, with mutex_ and changed_ guarding every shared field. The constructor starts
 * run() at once; firstSize() waits for the first image's dimensions, setMedium() releases the
 * thread to fit images, and next() takes sheets until it returns nothing or throws. Setting
 * stopping_ in the destructor wakes every wait so the thread can be joined.
 */
#include "tools/zelprint/sheet_source.h"

#include <new>

#include "tools/zelprint/fitting.h"
#include "tools/zelprint/printer_connection.h"

namespace zelprint {

SheetSource::SheetSource(std::vector<std::string> paths, const ReadOptions& reading, Fit fit)
    : paths_(std::move(paths)), reading_(reading), fit_(fit), thread_([this] { run(); }) {}

SheetSource::~SheetSource() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

// Each failure becomes a message in error_, and finished_ is set whether or not preparing
// succeeded, so firstSize() and next() wake either way; an empty error_ means a clean end.
void SheetSource::run() {
    std::string error;
    try {
        prepare();
    } catch (const Failure& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    } catch (const std::exception& e) {
        error = e.what();
    }
    std::lock_guard<std::mutex> hold(mutex_);
    error_ = error;
    finished_ = true;
    changed_.notify_all();
}

ImageFile SheetSource::open(std::size_t index) {
    try {
        return ImageFile(paths_[index], reading_);
    } catch (const ImageError& e) {
        throw Failure(paths_[index] + ": " + e.what());
    }
}

void SheetSource::prepare() {
    // The first image is opened before the medium is known so its size can be reported; it is kept
    // and moved into the first sheet instead of being opened twice.
    ImageFile first = open(0);
    {
        std::unique_lock<std::mutex> hold(mutex_);
        firstWidth_ = first.width();
        firstHeight_ = first.height();
        firstRead_ = true;
        changed_.notify_all();
        // Fitting cannot start until setMedium() has given the size and images per sheet, or the
        // destructor asks to stop.
        changed_.wait(hold, [this] { return mediumSet_ || stopping_; });
        if (stopping_) return;
    }
    // Each sheet takes perSheet_ consecutive paths; the last one holds whatever remains.
    for (std::size_t at = 0; at < paths_.size(); at += perSheet_) {
        Sheet sheet;
        for (std::size_t i = at; i < at + perSheet_ && i < paths_.size(); ++i) {
            ImageFile image = i == 0 ? std::move(first) : open(i);
            try {
                Placed placed = image.place(width_, height_, fit_);
                if (!image.damage().empty())
                    sheet.notes.push_back(paths_[i] + ": damaged (" + image.damage() +
                                          "), printing what could be read");
                if (!placed.note.empty())
                    sheet.notes.push_back(paths_[i] + ": " + placed.note + ", on the medium's " +
                                          std::to_string(width_) + "x" + std::to_string(height_));
                sheet.images.push_back(std::move(placed.image));
            } catch (const ImageError& e) {
                throw Failure(paths_[i] + ": " + e.what());
            } catch (const FitError& e) {
                throw Failure(paths_[i] + ": " + e.what());
            }
        }
        // put() blocks while the previous sheet is still unclaimed, which bounds memory; a false
        // return ends preparation.
        if (!put(std::move(sheet))) return;
    }
}

bool SheetSource::put(Sheet sheet) {
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait(hold, [this] { return !ready_ || stopping_; });
    if (stopping_) return false;
    ready_ = std::move(sheet);
    changed_.notify_all();
    return true;
}

std::pair<unsigned, unsigned> SheetSource::firstSize() {
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait(hold, [this] { return firstRead_ || finished_; });
    // firstRead_ still false after finished_ means opening the first image failed, and error_ says
    // why.
    if (!firstRead_) throw Failure(error_);
    return {firstWidth_, firstHeight_};
}

void SheetSource::setMedium(unsigned width, unsigned height, std::size_t perSheet) {
    std::lock_guard<std::mutex> hold(mutex_);
    width_ = width;
    height_ = height;
    perSheet_ = perSheet;
    mediumSet_ = true;
    changed_.notify_all();
}

std::optional<Sheet> SheetSource::next() {
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait(hold, [this] { return ready_ || finished_; });
    // The ready slot is checked before finished_, so a sheet already prepared is delivered before
    // the error or the end is reported.
    if (ready_) {
        std::optional<Sheet> sheet = std::move(ready_);
        ready_.reset();
        // Emptying the slot wakes put(), which may be waiting to fill it with the next sheet.
        changed_.notify_all();
        return sheet;
    }
    if (!error_.empty()) throw Failure(error_);
    return std::nullopt;
}

} // namespace zelprint
