/*
 * Decodes stored content, base64 around JSON, into a map from house number to questions, and
 * encodes such a map again. For decoding, decodeBase64() yields the bytes, JsonScanner walks them
 * once and reports each value to HouseReader, which collects a HouseEntry per name;
 * decodeUnchecked() then turns the entries into a map or an error text. The reader relies on the
 * scanner for order: starts and ends pair up, and a member's name comes before its value. Nothing
 * is judged a valid house until the whole text has been scanned.
 */
#include "persistence/content_codec.hpp"

#include <sodium.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

namespace qm {
namespace {

// ---- base64 -------------------------------------------------------------------------------
// Content is public, so a plain table beats libsodium's constant-time decoder several times.

constexpr std::uint8_t kBad = 0xFF;

// Maps each byte to its six-bit value, or to kBad outside the alphabet. Good values stay below 64,
// so bit 0x80 marks bad bytes alone, and decodeBase64() can test several lookups with one OR. '='
// is bad here too, which keeps padding out of every place but the end of the last quad.
constexpr std::array<std::uint8_t, 256> makeTable() {
    std::array<std::uint8_t, 256> t{};
    for (auto& v : t) v = kBad;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::uint8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
    return t;
}
constexpr std::array<std::uint8_t, 256> kTable = makeTable();

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// Strict RFC 4648: the padded alphabet only, length a multiple of four, unused bits zero.
// Line breaks are skipped wherever they stand, so wrapped files and a final newline still read.
std::optional<std::string> decodeBase64(std::string_view text) {
    while (!text.empty() && isLineBreak(text.back())) text.remove_suffix(1);
    // Filled only when line breaks stand inside the text. text then views this buffer, so it must
    // live until decoding is done.
    std::string joined;
    if (std::memchr(text.data(), '\n', text.size()) ||
        std::memchr(text.data(), '\r', text.size())) {
        joined.reserve(text.size());
        for (char c : text)
            if (!isLineBreak(c)) joined.push_back(c);
        text = joined;
    }
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    if (text.empty()) return out;

    // Sized as if there were no padding, then cut to the real length at the end. Eight characters
    // make room for 6 bytes; if they end in "==", 3 + 1 = 4 remain.
    out.resize(text.size() / 4 * 3);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    const std::size_t body = text.size() - 4;  // every quad but the last has no padding
    for (std::size_t i = 0; i < body; i += 4, dst += 3) {
        const std::uint32_t a = kTable[in[i]], b = kTable[in[i + 1]], c = kTable[in[i + 2]],
                            d = kTable[in[i + 3]];
        if ((a | b | c | d) & 0x80) return std::nullopt;
        // Four six-bit values make 24 bits: "TWFu" looks up as 19, 22, 5, 46, so v is 0x4D616E,
        // the bytes of "Man".
        const std::uint32_t v = a << 18 | b << 12 | c << 6 | d;
        dst[0] = static_cast<unsigned char>(v >> 16);
        dst[1] = static_cast<unsigned char>(v >> 8);
        dst[2] = static_cast<unsigned char>(v);
    }

    const unsigned char* q = in + body;
    const std::uint32_t a = kTable[q[0]], b = kTable[q[1]];
    if ((a | b) & 0x80) return std::nullopt;
    std::size_t tail = 0;
    if (q[2] == '=') {
        // A single byte takes all of a and the top two bits of b, so the low four bits of b must
        // be zero: "QQ==" reads as "A", "QR==" is refused.
        if (q[3] != '=' || (b & 0x0F) != 0) return std::nullopt;
        dst[0] = static_cast<unsigned char>(a << 2 | b >> 4);
        tail = 1;
    } else {
        const std::uint32_t c = kTable[q[2]];
        if (c & 0x80) return std::nullopt;
        if (q[3] == '=') {
            // Two bytes take 16 of the 18 bits, which leaves the low two of c: "QUI=" reads as
            // "AB", "QUJ=" is refused.
            if ((c & 0x03) != 0) return std::nullopt;
            const std::uint32_t v = a << 18 | b << 12 | c << 6;
            dst[0] = static_cast<unsigned char>(v >> 16);
            dst[1] = static_cast<unsigned char>(v >> 8);
            tail = 2;
        } else {
            const std::uint32_t d = kTable[q[3]];
            if (d & 0x80) return std::nullopt;
            const std::uint32_t v = a << 18 | b << 12 | c << 6 | d;
            dst[0] = static_cast<unsigned char>(v >> 16);
            dst[1] = static_cast<unsigned char>(v >> 8);
            dst[2] = static_cast<unsigned char>(v);
            tail = 3;
        }
    }
    out.resize(body / 4 * 3 + tail);
    return out;
}

// ---- JSON ---------------------------------------------------------------------------------

bool isSpace(unsigned char c) {
    // The four blanks JSON allows. std::isspace() would accept more and depends on the locale.
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Length of the well-formed UTF-8 sequence (RFC 3629) of two to four bytes at p, 0 if none.
std::size_t utf8Sequence(const unsigned char* p, const unsigned char* end) {
    // True when byte i exists and lies within lo to hi. The narrowed ranges below keep out
    // overlong forms after E0 and F0, surrogates after ED and values above U+10FFFF after F4.
    auto tail = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return end - p > static_cast<std::ptrdiff_t>(i) && p[i] >= lo && p[i] <= hi;
    };
    const unsigned char c = p[0];
    if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
    if (c == 0xE0) return tail(1, 0xA0) && tail(2) ? 3 : 0;
    if (c == 0xED) return tail(1, 0x80, 0x9F) && tail(2) ? 3 : 0;  // no surrogates
    if (c >= 0xE1 && c <= 0xEF) return tail(1) && tail(2) ? 3 : 0;
    if (c == 0xF0) return tail(1, 0x90) && tail(2) && tail(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return tail(1) && tail(2) && tail(3) ? 4 : 0;
    if (c == 0xF4) return tail(1, 0x80, 0x8F) && tail(2) && tail(3) ? 4 : 0;
    return 0;
}

// Writes the shortest form, six bits to each continuation byte: U+20AC goes out as E2 82 AC.
// Nothing is checked here, because escape() passes neither surrogates nor values above U+10FFFF.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | cp >> 6));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | cp >> 12));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | cp >> 18));
        out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decimal order of magnitude of a number token, enough to tell an overflow from an underflow.
long long orderOfMagnitude(const unsigned char* p, const unsigned char* end) {
    if (p != end && *p == '-') ++p;
    // Counts integer digits from the first non-zero one, or goes down by one for each zero between
    // the point and that digit: 123.4 gives 3, 0.05 gives -1.
    long long order = 0;
    bool seen = false;  // a non-zero digit
    for (; p != end && isDigit(*p); ++p) {
        if (*p != '0') seen = true;
        if (seen) ++order;
    }
    if (p != end && *p == '.') {
        for (++p; p != end && isDigit(*p); ++p) {
            if (*p != '0') seen = true;
            if (!seen) --order;
        }
    }
    if (!seen) return 0;
    // Digits stop counting once the exponent has reached a billion, so an endless one cannot
    // overflow. 1e400 comes to 1 + 400 and 1e-400 to 1 - 400, and the sign is what number() looks
    // at.
    long long exponent = 0;
    bool negative = false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
        for (; p != end && isDigit(*p); ++p)
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p - '0');
    }
    return order + (negative ? -exponent : exponent);
}

// A strict JSON reader (RFC 8259, UTF-8 checked, an optional byte order mark, nothing after the
// value) that reports each value to the handler as it goes instead of building a document.
// It keeps its own stack of open containers, never the call stack, and refuses nesting beyond
// kMaxDepth: the content needs three levels, and a cached copy nested a million deep must cost
// nothing but an error.
template <class Handler>
class JsonScanner {
  public:
    static constexpr std::size_t kMaxDepth = 64;

    // Keeps pointers into the text and a reference to the handler, so both must outlive the scan.
    JsonScanner(std::string_view text, Handler& handler)
        : p_(reinterpret_cast<const unsigned char*>(text.data())),
          end_(p_ + text.size()),
          handler_(handler) {}

    bool tooDeep() const { return tooDeep_; }

    // Good for one call per scanner, as position, stack and tooDeep_ are not reset. False means
    // that the text was refused; the handler has by then already seen the values before the error.
    bool run() {
        // No JSON value starts with 0xEF, so it must begin a complete byte order mark.
        if (p_ != end_ && *p_ == 0xEF) {
            if (end_ - p_ < 3 || p_[1] != 0xBB || p_[2] != 0xBF) return false;
            p_ += 3;
        }
        // Each turn reads one value, and the inner loop runs until a comma asks for another. In
        // [[1,2],3] the first value() opens both arrays and reads 1; the comma leads to 2; then
        // the inner array closes, and the next comma leads to 3.
        for (;;) {
            if (!value()) return false;
            // After a value: close finished containers, or move on to the next element.
            for (;;) {
                skipSpace();
                // A NUL after the value ends the text, as it always has for the content.
                if (stack_.empty()) return p_ == end_ || *p_ == '\0';
                if (p_ == end_) return false;
                const bool inObject = stack_.back() == '{';
                if (*p_ == ',') {
                    ++p_;
                    // The name is read here because value() starts behind the colon. A trailing
                    // comma fails either way: key() wants a quote, and value() has no use for a
                    // closing bracket.
                    if (inObject && !key()) return false;
                    break;
                }
                // The bracket must match the innermost open container, so "[1}" is refused.
                if (*p_ != (inObject ? '}' : ']')) return false;
                ++p_;
                stack_.pop_back();
                if (inObject) {
                    handler_.end_object();
                } else {
                    handler_.end_array();
                }
            }
        }
    }

  private:
    // The next unread byte. Each reading method that succeeds leaves it just behind what it took.
    const unsigned char* p_;
    const unsigned char* end_;
    Handler& handler_;
    // The last string or name read. The handler gets it by reference and may move the text out;
    // string() clears it before each use, so leftovers do not matter.
    std::string buffer_;
    std::vector<char> stack_;  // '{' or '[' for each open container
    bool tooDeep_ = false;

    // Called only once a container is known to hold something, so an empty one takes no place on
    // the stack. The 65th open container fails here, and tooDeep_ sets this apart from a syntax
    // error.
    bool open(char bracket) {
        if (stack_.size() >= kMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        stack_.push_back(bracket);
        return true;
    }

    void skipSpace() {
        while (p_ != end_ && isSpace(*p_)) ++p_;
    }

    // One value; an opened container leaves its first member or element to the caller's loop.
    bool value() {
        skipSpace();
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                ++p_;
                handler_.start_object();
                skipSpace();
                if (p_ != end_ && *p_ == '}') {
                    ++p_;
                    handler_.end_object();
                    return true;
                }
                // value() calls itself for the first member, as it does for the first element of
                // an array. open() comes first and so limits how deep a run of opening brackets
                // can go.
                return open('{') && key() && value();
            case '[':
                ++p_;
                handler_.start_array();
                skipSpace();
                if (p_ != end_ && *p_ == ']') {
                    ++p_;
                    handler_.end_array();
                    return true;
                }
                return open('[') && value();
            case '"':
                if (!string()) return false;
                handler_.string(buffer_);
                return true;
            case 't':
                // The comma expression makes the handler call and then yields true, so handler
                // methods can return void. In "truex" the word itself passes, and run() refuses
                // the x behind it.
                return literal("true") && (handler_.boolean(true), true);
            case 'f':
                return literal("false") && (handler_.boolean(false), true);
            case 'n':
                return literal("null") && (handler_.null(), true);
            default:
                return number();
        }
    }

    bool key() {
        skipSpace();
        if (p_ == end_ || *p_ != '"' || !string()) return false;
        handler_.key(buffer_);
        skipSpace();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        return true;
    }

    bool literal(std::string_view word) {
        // The length test has to come first, or memcmp() could read past the end of the text.
        if (static_cast<std::size_t>(end_ - p_) < word.size() ||
            std::memcmp(p_, word.data(), word.size()) != 0)
            return false;
        p_ += word.size();
        return true;
    }

    // A string from its opening quote; the text, escapes resolved, goes to buffer_.
    bool string() {
        ++p_;
        buffer_.clear();
        // Start of the text not copied yet. Ordinary characters only move p_ on; the whole stretch
        // is appended at the next quote or backslash, and run restarts behind the escape.
        const unsigned char* run = p_;
        for (;;) {
            if (p_ == end_) return false;
            const unsigned char c = *p_;
            if (c == '"' || c == '\\') {
                buffer_.append(reinterpret_cast<const char*>(run), p_ - run);
                ++p_;
                if (c == '"') return true;
                if (!escape()) return false;
                run = p_;
            } else if (c < 0x20) {
                return false;
            } else if (c < 0x80) {
                ++p_;
            } else {
                const std::size_t n = utf8Sequence(p_, end_);
                if (n == 0) return false;
                p_ += n;
            }
        }
    }

    // Reads exactly four hex digits, in either case, or gives -1. Both callers refuse -1 through
    // their range checks.
    int hex4() {
        if (end_ - p_ < 4) return -1;
        int cp = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = *p_++;
            int digit;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return -1;
            }
            cp = cp << 4 | digit;
        }
        return cp;
    }

    bool escape() {
        if (p_ == end_) return false;
        switch (*p_++) {
            case '"':
                buffer_.push_back('"');
                return true;
            case '\\':
                buffer_.push_back('\\');
                return true;
            case '/':
                buffer_.push_back('/');
                return true;
            case 'b':
                buffer_.push_back('\b');
                return true;
            case 'f':
                buffer_.push_back('\f');
                return true;
            case 'n':
                buffer_.push_back('\n');
                return true;
            case 'r':
                buffer_.push_back('\r');
                return true;
            case 't':
                buffer_.push_back('\t');
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        int cp = hex4();
        // A low surrogate cannot come first; it is only taken below, behind its high half.
        if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate stands only as the first half of an escaped pair.
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            const int low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) return false;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(buffer_, static_cast<std::uint32_t>(cp));
        return true;
    }

    // Checks the grammar by hand before converting, because std::from_chars() takes forms that
    // JSON forbids, such as "01" or "1.". After a leading 0 no more integer digits are read, so
    // the 1 of "01" is left for run() to refuse. value() has made sure that there is a byte to
    // look at.
    bool number() {
        const unsigned char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !isDigit(*p_)) return false;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && isDigit(*p_)) ++p_;
        }
        // Decided by the spelling, not the value: 1.0 and 1e3 count as floating-point, so neither
        // can be an id.
        bool integral = true;
        if (p_ != end_ && *p_ == '.') {
            integral = false;
            ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ != end_ && isDigit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ != end_ && isDigit(*p_)) ++p_;
        }
        const char* first = reinterpret_cast<const char*>(start);
        const char* last = reinterpret_cast<const char*>(p_);
        // Integers that fit 64 bits stay integers; anything else is a floating-point number.
        if (integral) {
            if (negative) {
                std::int64_t v = 0;
                if (std::from_chars(first, last, v).ec == std::errc()) {
                    handler_.number_integer(v);
                    return true;
                }
            } else {
                std::uint64_t v = 0;
                if (std::from_chars(first, last, v).ec == std::errc()) {
                    handler_.number_unsigned(v);
                    return true;
                }
            }
        }
        // Integers beyond 64 bits arrive here as well, for example 18446744073709551616. The
        // conversion only serves to refuse what a double cannot hold; the handler is told the
        // kind, not the value.
        double d = 0;
        const auto result = std::from_chars(first, last, d);
        if (result.ec == std::errc::result_out_of_range) {
            // Too small rounds to zero and is fine; too large would be infinite and is not.
            if (orderOfMagnitude(start, p_) > 0) return false;
        } else if (result.ec != std::errc()) {
            return false;
        }
        handler_.number_float();
        return true;
    }
};

// Takes one to nine digits without a leading zero; nine digits fit an int. Each number has a
// single spelling, as "07" and "+7" are refused, so two different names cannot mean the same
// house. The end test turns away "12a", where from_chars() stops early.
std::optional<int> parseHouseNumber(const std::string& key) {
    if (key.empty() || key.size() > 9 || key[0] == '0') return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (ec != std::errc() || end != key.data() + key.size() || value <= 0) return std::nullopt;
    return value;
}

// One house as read so far. The verdict waits for the end of the text: a syntax error anywhere
// outranks a bad house, and bad houses are reported in the order of their names.
struct HouseEntry {
    // False when the value of the house was a scalar or an object; list is then empty.
    bool isArray = false;
    std::string itemError;  // the first bad question of the house
    // In the order of the text. With itemError set it may still hold the questions before the bad
    // one.
    std::vector<Question> list;
};

// Builds the houses straight from the reader's events instead of a whole document tree.
// Duplicate names behave as in a parsed document: the last one counts.
class HouseReader {
  public:
    // Stays false for a scalar or an array, which can be valid JSON all the same.
    bool topIsObject = false;
    // Sorted as text, so "10" comes before "2" when errors are looked for.
    std::map<std::string, HouseEntry> entries;

    void null() { scalar(Kind::Other); }
    void boolean(bool) { scalar(Kind::Other); }
    // The scanner sends only numbers with a minus sign here; the rest go to number_unsigned(). The
    // range is noted apart from the kind because finishQuestion() reports a wrong kind first.
    void number_integer(std::int64_t v) {
        if (level_ == 3 && skip_ == 0 && member_ == Member::Id) {
            idKind_ = Kind::Integer;
            idValue_ = v;
            idInRange_ =
                v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
            return;
        }
        scalar(Kind::Integer);
    }
    void number_unsigned(std::uint64_t v) {
        if (level_ == 3 && skip_ == 0 && member_ == Member::Id) {
            idKind_ = Kind::Integer;
            idInRange_ = v <= std::uint64_t(std::numeric_limits<int>::max());
            // The 0 only fills the field: finishQuestion() refuses an id that is out of range
            // before using its value.
            idValue_ = idInRange_ ? static_cast<std::int64_t>(v) : 0;
            return;
        }
        scalar(Kind::Integer);
    }
    void number_float() { scalar(Kind::Other); }
    void string(std::string& value) {
        // Only a text directly inside a question is kept. An id given as text goes on to scalar(),
        // which notes its kind for the later verdict.
        if (level_ == 3 && skip_ == 0) {
            if (member_ == Member::Question) {
                question_ = std::move(value);
                questionKind_ = Kind::String;
                return;
            }
            if (member_ == Member::Answer) {
                answer_ = std::move(value);
                answerKind_ = Kind::String;
                return;
            }
        }
        scalar(Kind::String);
    }

    void start_object() {
        // While skip_ is above zero, starts and ends only count up and down. An unwanted value of
        // any shape thus passes without touching level_, key_ or member_, and reading resumes
        // where it began.
        if (skip_ > 0) {
            ++skip_;
            return;
        }
        switch (level_) {
            case 0:
                topIsObject = true;
                level_ = 1;
                return;
            case 1:  // a house that is not an array
                openEntry(false);
                ++skip_;
                return;
            case 2:
                // One bad question condemns the house, so later ones are read for syntax only.
                if (!house_->itemError.empty()) {
                    ++skip_;
                    return;
                }
                // Resetting the kinds is enough: an old id or text is never used, since
                // finishQuestion() asks for kinds that are set only together with fresh values.
                idKind_ = questionKind_ = answerKind_ = Kind::Missing;
                member_ = Member::Other;
                level_ = 3;
                return;
            default:  // a member value that is an object
                noteMember(Kind::Other);
                ++skip_;
                return;
        }
    }
    void end_object() {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        // With skip_ at zero, only a question or the top object can close here, because other
        // objects were skipped from their start.
        if (level_ == 3) {
            finishQuestion();
            level_ = 2;
        } else {
            level_ = 0;  // the top object closed
        }
    }
    void start_array() {
        if (skip_ > 0) {
            ++skip_;
            return;
        }
        switch (level_) {
            case 0:  // the document is not an object; read on for syntax only
                ++skip_;
                return;
            case 1:
                openEntry(true);
                level_ = 2;
                return;
            case 2:
                failItem("a question is not an object");
                ++skip_;
                return;
            default:
                noteMember(Kind::Other);
                ++skip_;
                return;
        }
    }
    void end_array() {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        level_ = 1;  // a house closed
    }
    void key(std::string& name) {
        if (skip_ > 0) return;
        // Names occur at level 1, where they are houses, and at level 3, where they belong to a
        // question. Level 2 is an array and has none.
        if (level_ == 1) {
            key_ = std::move(name);
        } else {
            member_ = name == "id"         ? Member::Id
                      : name == "question" ? Member::Question
                      : name == "answer"   ? Member::Answer
                                           : Member::Other;
        }
    }

  private:
    enum class Kind { Missing, Integer, String, Other };
    enum class Member { Id, Question, Answer, Other };

    // For {"7":[{"id":1}]} it goes 1, 2, 3 and then back 2, 1, 0.
    int level_ = 0;  // 1 in the top object, 2 in a house, 3 in a question
    int skip_ = 0;   // depth inside a value that is read for syntax only
    std::string key_;
    // Points into entries, whose nodes stay in place as others are added. openEntry() sets it
    // before level 2 is entered, so it is valid wherever questions are read.
    HouseEntry* house_ = nullptr;
    Member member_ = Member::Other;
    Kind idKind_ = Kind::Missing, questionKind_ = Kind::Missing, answerKind_ = Kind::Missing;
    std::int64_t idValue_ = 0;
    bool idInRange_ = false;
    std::string question_, answer_;

    void scalar(Kind kind) {
        if (skip_ > 0) return;
        switch (level_) {
            case 1:
                openEntry(false);
                break;
            case 2:
                failItem("a question is not an object");
                break;
            case 3:
                noteMember(kind);
                break;
            default:
                break;  // a scalar document: not an object
        }
    }

    void openEntry(bool isArray) {
        // A repeated name finds its earlier entry. Assigning a fresh one drops the old questions
        // and the old error together, so a good last duplicate makes up for a bad first one.
        HouseEntry& entry = entries[key_];
        entry = HouseEntry{};
        entry.isArray = isArray;
        house_ = &entry;
    }

    void failItem(const char* why) {
        if (house_->itemError.empty()) house_->itemError = why;
    }

    void noteMember(Kind kind) {
        switch (member_) {
            case Member::Id:
                idKind_ = kind;
                break;
            case Member::Question:
                questionKind_ = kind;
                break;
            case Member::Answer:
                answerKind_ = kind;
                break;
            case Member::Other:
                break;
        }
    }

    // The checks run in a fixed order, so a question with several faults gives the same message
    // however its members are arranged. Members with other names are ignored, and empty texts and
    // repeated ids are accepted.
    void finishQuestion() {
        if (!house_->itemError.empty()) return;
        if (idKind_ == Kind::Missing || questionKind_ == Kind::Missing ||
            answerKind_ == Kind::Missing)
            return failItem("a question lacks id, question or answer");
        if (idKind_ != Kind::Integer) return failItem("an id is not an integer");
        if (questionKind_ != Kind::String || answerKind_ != Kind::String)
            return failItem("a question or answer is not text");
        if (!idInRange_) return failItem("an id is out of range");
        house_->list.push_back(
            {static_cast<int>(idValue_), std::move(question_), std::move(answer_)});
    }
};

ContentDecodeResult fail(std::string why) {
    return {std::nullopt, std::move(why)};
}

// Can throw, for instance when memory runs out; decode() catches that.
ContentDecodeResult decodeUnchecked(std::string_view stored) {
    std::optional<std::string> bytes = decodeBase64(stored);
    if (!bytes) return fail("content is not valid base64");

    HouseReader reader;
    JsonScanner scanner(*bytes, reader);
    // Empty content passes base64 as zero bytes and fails here, because JSON needs a value. Depth
    // gets its own message; the other one also covers numbers too large for a double.
    if (!scanner.run()) {
        if (scanner.tooDeep())
            return fail("content nests deeper than " +
                        std::to_string(JsonScanner<HouseReader>::kMaxDepth) + " levels");
        return fail("content is not valid UTF-8 JSON");
    }
    if (!reader.topIsObject) return fail("content is not a JSON object");

    HouseMap houses;
    // The first faulty entry ends the loop, and within an entry a bad name outranks a bad value.
    // An empty object has no entries and gives an empty map, not an error.
    for (auto& [key, entry] : reader.entries) {
        auto house = parseHouseNumber(key);
        if (!house) return fail("house name \"" + key + "\" is not a house number");
        if (!entry.isArray) return fail("house " + key + " is not an array");
        if (!entry.itemError.empty()) return fail("house " + key + ": " + entry.itemError);
        houses[*house] = std::move(entry.list);
    }
    return {std::move(houses), {}};
}

}  // namespace

// Callers see one kind of failure: exceptions from the helpers become an error text without a map,
// just like refused content.
ContentDecodeResult ContentCodec::decode(std::string_view stored) noexcept {
    try {
        return decodeUnchecked(stored);
    } catch (const std::exception& e) {
        return {std::nullopt, std::string("content could not be read: ") + e.what()};
    } catch (...) {
        return {std::nullopt, "content could not be read"};
    }
}

std::string ContentCodec::encode(const HouseMap& houses) {
    // ordered_json keeps the member order we write, so the bytes never depend on a hash.
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    // House numbers must lie within 1 to 999,999,999, the range that parseHouseNumber() reads
    // back.
    for (const auto& [house, list] : houses) {
        auto& array = doc[std::to_string(house)];
        // Makes a house without questions come out as [] and not as null, which decode() would
        // refuse as not an array.
        array = nlohmann::ordered_json::array();
        for (const auto& q : list) {
            nlohmann::ordered_json item;
            item["id"] = q.id;
            item["question"] = q.question;
            item["answer"] = q.answer;
            array.push_back(std::move(item));
        }
    }
    // Compact, with non-ASCII text left as UTF-8. The strict handler throws on text that is not
    // UTF-8, and encode() lets that exception through to its caller.
    std::string bytes = doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
    // The length from libsodium includes the closing NUL, which sodium_bin2base64() writes too: 5
    // bytes need 9 characters, of which 8 are kept.
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

}  // namespace qm
