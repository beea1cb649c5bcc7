// Helpers of the printer model tests: a clock moved by hand, packet and
// answer builders written from the wire format, and a PNG reader.
#pragma once

#include "emulator/model/printer_model.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace zelsim::test {

// A clock that only moves when told to.
class ManualClock {
public:
    PrinterModel::Clock function() {
        return [this] { return now_; };
    }
    void advance(std::chrono::milliseconds ms) { now_ += ms; }
    SteadyTime now() const { return now_; }

private:
    SteadyTime now_ = SteadyTime{} + std::chrono::hours(100);
};

// A command packet: number, class, 16-bit parameter length = params.size(), params.
Bytes packet(std::uint8_t number, std::uint8_t cls, const Bytes& params = {});
// A normal answer with mode and status bytes 0 and this payload.
Bytes ok(const Bytes& payload = {});
// An error answer of this class with category and detail 0.
Bytes refused(std::uint8_t errorClass);
Bytes text(const std::string& s);
Bytes concat(std::initializer_list<Bytes> parts);
Bytes u16le(std::uint16_t v);
Bytes u32le(std::uint32_t v);

// The messages of the replies, in order.
std::vector<Bytes> messages(const std::vector<Reply>& replies);
// Sends one transfer to printer 0 on connection 1 and returns the messages.
std::vector<Bytes> send(PrinterModel& model, const Bytes& transfer, int printer = 0, std::uint64_t connection = 1);
// Sends `data` in writes of at most `piece` bytes; returns every message answered.
std::vector<Bytes> sendInPieces(PrinterModel& model, const Bytes& data, std::size_t piece, int printer = 0,
                                std::uint64_t connection = 1);

struct RgbImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes pixels;  // R, G, B per pixel, rows top to bottom
};
// Reads a PNG file as 8-bit RGB; false when it cannot be read.
bool readPng(const std::filesystem::path& path, RgbImage& image);
Bytes readFile(const std::filesystem::path& path);

} // namespace zelsim::test
