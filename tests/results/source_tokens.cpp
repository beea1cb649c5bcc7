/*
 * Finds the integer literals in C or C++ source text and returns each with its value, starting
 * line and spelling. A Scanner reads the text once: step skips comments and quoted literals,
 * consumes identifiers and follows prefixes into literals, and reads preprocessing numbers, which
 * record keeps only when they are integers. Only advance moves the position, so it alone keeps the
 * line count.
 */
#include "source_tokens.h"

#include <cctype>
#include <cstddef>

namespace results_test {

namespace {

bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

class Scanner {
public:
    explicit Scanner(const std::string& s) : s_(s) {}

    std::vector<IntegerLiteral> run() {
        while (at_ < s_.size()) step();
        return found_;
    }

private:
    // Returns a NUL character past the end, and that ends every scanning loop.
    char peek(std::size_t ahead = 0) const { return at_ + ahead < s_.size() ? s_[at_ + ahead] : '\0'; }

    void advance(std::size_t n = 1) {
        for (; n && at_ < s_.size(); --n, ++at_)
            if (s_[at_] == '\n') ++line_;
    }

    void skipTo(const std::string& end) {
        const std::size_t stop = s_.find(end, at_);
        // Moves past the end marker, or to the end of the text if the marker never appears; for a
        // line comment this also consumes the newline.
        advance(stop == std::string::npos ? s_.size() - at_ : stop - at_ + end.size());
    }

    // A quoted literal after its opening quote: up to the matching quote.
    void skipQuoted(char quote) {
        while (at_ < s_.size() && peek() != quote && peek() != '\n') advance(peek() == '\\' ? 2 : 1);
        advance();
    }

    // R"delimiter( ... )delimiter", after the R.
    void skipRaw() {
        const std::size_t open = s_.find('(', at_);
        // The delimiter lies between the opening quote and '(', so R"x(...)x" gives x and the
        // literal ends at )x".
        const std::string delimiter = s_.substr(at_ + 1, open - at_ - 1);
        advance(open - at_ + 1);
        skipTo(")" + delimiter + "\"");
    }

    void identifier() {
        const std::size_t start = at_;
        while (identifierChar(peek())) advance();
        const std::string word = s_.substr(start, at_ - start);
        const bool prefix = word == "L" || word == "u" || word == "U" || word == "u8";
        const bool rawPrefix = word == "R" || word == "LR" || word == "uR" || word == "UR" || word == "u8R";
        // Consuming whole words keeps the digits inside names such as a2302 from being read as
        // numbers.
        if (rawPrefix && peek() == '"') skipRaw();
        else if (prefix && (peek() == '"' || peek() == '\'')) advance(), skipQuoted(s_[at_ - 1]);
    }

    // A preprocessing number: digits, letters, '.', digit separators and the
    // signs of exponents.
    void number() {
        const std::size_t start = at_;
        const int line = line_;
        while (true) {
            const char c = peek();
            const char before = at_ > start ? s_[at_ - 1] : '\0';
            // A separator quote counts only before a digit or letter, and a sign only after e, E,
            // p or P, as in 1e+3.
            if (identifierChar(c) || c == '.' || (c == '\'' && identifierChar(peek(1)))) advance();
            else if ((c == '+' || c == '-') && std::string("eEpP").find(before) != std::string::npos) advance();
            else break;
        }
        record(s_.substr(start, at_ - start), line);
    }

    void record(const std::string& spelling, int line) {
        std::string digits;
        for (char c : spelling)
            if (c != '\'') digits += c;
        int base = 10;
        std::size_t i = 0;
        // Separators are dropped first, so 2'302 reads as 2302; 0x8FEu is hex 2302 and 010 is
        // octal 8.
        if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) base = 16, i = 2;
        else if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'b' || digits[1] == 'B')) base = 2, i = 2;
        else if (digits.size() > 1 && digits[0] == '0') base = 8, i = 1;
        std::uint64_t value = 0;
        for (; i < digits.size(); ++i) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(digits[i])));
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                              : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                   : -1;
            // Conversion stops at the first character that is not a digit of the base, and the
            // rest becomes the suffix.
            if (digit < 0 || digit >= base) break;
            value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        }
        const std::string suffix = digits.substr(i);
        for (char c : suffix)
            if (std::string("uUlLzZ").find(c) == std::string::npos) return; // floating, or not a number
        found_.push_back({value, line, spelling});
    }

    void step() {
        const char c = peek();
        if (c == '/' && peek(1) == '/') skipTo("\n");
        else if (c == '/' && peek(1) == '*') advance(2), skipTo("*/");
        else if (c == '"' || c == '\'') advance(), skipQuoted(c);
        else if (std::isdigit(static_cast<unsigned char>(c))) number();
        else if (c == '.' && std::isdigit(static_cast<unsigned char>(peek(1)))) number();
        else if (identifierChar(c)) identifier();
        else advance();
    }

    // The text is held by reference, so it must outlive the scanner.
    const std::string& s_;
    std::size_t at_ = 0;
    int line_ = 1;
    std::vector<IntegerLiteral> found_;
};

} // namespace

std::vector<IntegerLiteral> integerLiterals(const std::string& source) { return Scanner(source).run(); }

} // namespace results_test
