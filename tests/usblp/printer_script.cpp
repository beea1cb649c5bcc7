/*
 * Builds umockdev script text for the printer's node. sends and answers append "w" and "r" lines
 * with umockdev's escapes, and sendsRoughly wraps a send in a fuzz percentage that is reset to 0
 * after it. The answer helpers put a ten-byte header before the payload. Calls chain and append to
 * one text in call order.
 */
#include "usblp/printer_script.h"

#include <algorithm>
#include <ctime>

namespace zel::test {

namespace {

// umockdev's escapes: a byte below 32 as '^' and the byte plus 64, '^' as "^`".
std::string escaped(const Bytes& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) {
        // A control byte becomes a caret plus a letter: byte 10 gives "^J", since 10 + 64 = 74.
        if (b < 32) {
            text += '^';
            text += static_cast<char>(b + 64);
        } else if (b == '^') {
            // A literal caret is escaped too, so it is not read as the start of an escape.
            text += "^`";
        } else {
            text += static_cast<char>(b);
        }
    }
    return text;
}

Bytes answer(std::uint8_t kind, std::uint8_t errorClass, const AnswerHeader& h, const Bytes& payload) {
    const std::size_t n = payload.size();
    // The payload length is stored low byte first: a 300-byte payload gives 44, then 1.
    Bytes bytes = {kind, errorClass, h.category, h.detail, 0, 0, h.mode, h.status, static_cast<std::uint8_t>(n),
                   static_cast<std::uint8_t>(n >> 8)};
    bytes.resize(bytes.size() + n);
    // After the resize, the payload fills the last n bytes, right behind the header.
    std::copy(payload.begin(), payload.end(), bytes.end() - static_cast<std::ptrdiff_t>(n));
    return bytes;
}

} // namespace

PrinterScript& PrinterScript::sends(const Bytes& bytes) {
    text_ += "w 0 " + escaped(bytes) + "\n";
    return *this;
}

PrinterScript& PrinterScript::sendsRoughly(const Bytes& bytes, int percent) {
    text_ += "f " + std::to_string(percent) + " -\n";
    sends(bytes);
    text_ += "f 0 -\n";
    return *this;
}

PrinterScript& PrinterScript::answers(const Bytes& bytes) {
    text_ += "r 0 " + escaped(bytes) + "\n";
    return *this;
}

Bytes normalAnswer(const AnswerHeader& h, const Bytes& payload) { return answer(1, 0, h, payload); }

Bytes errorAnswer(std::uint8_t errorClass) { return answer(2, errorClass, {}, {}); }

PrinterScript identification(const std::string& serial) {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // Set Clock: 0x11 of the control class, seven bytes: 1, second, minute,
    // hour, day, month, year of the century. Six of its eleven bytes may
    // change between now and its sending.
    const Bytes setClock = {0x11, 0x40, 7, 0, 1,
                            static_cast<std::uint8_t>(t.tm_sec), static_cast<std::uint8_t>(t.tm_min),
                            static_cast<std::uint8_t>(t.tm_hour), static_cast<std::uint8_t>(t.tm_mday),
                            static_cast<std::uint8_t>(t.tm_mon + 1), static_cast<std::uint8_t>(t.tm_year % 100)};
    PrinterScript script;
    script.exchange(commands::kGetSerialNumber, normalAnswer({}, Bytes(serial.begin(), serial.end())));
    // A 55 percent fuzz covers the six of eleven bytes that may differ, since 6/11 is about 54.5
    // percent.
    script.sendsRoughly(setClock, 55).answers(normalAnswer());
    return script;
}

} // namespace zel::test
