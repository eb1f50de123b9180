/*
 * Reads a dictd dictionary into a map from headword to translations. The compressed text is
 * unpacked into memory as a whole, then each index line is decoded into a byte range of that text
 * and the range is split into single translations. Headwords and translations get the same "ij"
 * spelling, so they can be compared with each other. Malformed index lines and ranges outside the
 * text are reported with their line number.
 */
#include "dictd_dictionary.hpp"

#include <zlib.h>

#include "source_file.hpp"

namespace qm::content {
namespace {

// Reads a base-64 number with the most significant digit first, where a digit's value is its
// position in the table: "Cb" is 2 * 64 + 27 = 155.
bool dictdNumber(std::string_view s, unsigned long long& out) {
    static const std::string_view digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Ten digits are 60 bits, so neither the number nor the sum of an offset and a length can
    // overflow 64 bits.
    if (s.empty() || s.size() > 10) return false;
    out = 0;
    for (char c : s) {
        size_t d = digits.find(c);
        if (d == std::string_view::npos) return false;
        out = out * 64 + d;
    }
    return true;
}

std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return std::string(s);
}

// Dutch "ĳ" as the two letters the keyboard and the answer alphabet use.
std::string plainIj(std::string s) {
    for (auto [from, to] :
         {std::pair<std::string_view, std::string_view>{"\xC4\xB3", "ij"}, {"\xC4\xB2", "IJ"}}) {
        for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p))
            s.replace(p, from.size(), to);
    }
    return s;
}

// An entry without a line break has only its headword line and gives an empty list.
std::vector<std::string> translationsOf(std::string_view entry) {
    std::vector<std::string> out;
    size_t pos = entry.find('\n');  // the headword line
    while (pos != std::string_view::npos && pos < entry.size()) {
        size_t end = entry.find('\n', pos + 1);
        std::string_view line = entry.substr(
            pos + 1, end == std::string_view::npos ? std::string_view::npos : end - pos - 1);
        // pos stays on the line break that ends the current line, and npos after the last line
        // ends the loop.
        pos = end;
        std::string l = trim(line);
        // "2. beginletter": drop the sense number
        size_t dot = l.find(". ");
        if (dot != std::string::npos && dot > 0 && dot < 3 &&
            l.find_first_not_of("0123456789") == dot)
            l = l.substr(dot + 2);
        size_t start = 0;
        while (start <= l.size()) {
            size_t comma = l.find(',', start);
            std::string item = trim(std::string_view(l).substr(
                start, comma == std::string::npos ? std::string::npos : comma - start));
            // gender marks such as "Monolog <m>"
            if (size_t lt = item.find(" <"); lt != std::string::npos)
                item = trim(item.substr(0, lt));
            if (!item.empty()) out.push_back(plainIj(item));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return out;
}

}  // namespace

std::string DictdDictionary::inflateGzip(const std::string& path) {
    SourceFile packed(path);
    std::string_view in = packed.text();
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) packed.fail(0, "cannot start the decompressor");
    std::string out;
    char buffer[1 << 16];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        // avail_out is the part of the buffer left unused, so the difference is what this round
        // produced.
        out.append(buffer, sizeof buffer - z.avail_out);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    // Input that runs out early stops the loop with another code than Z_STREAM_END. The
    // decompressor is released first, so its memory is freed on this path too.
    if (rc != Z_STREAM_END) packed.fail(0, "truncated or damaged gzip data");
    return out;
}

DictdDictionary DictdDictionary::load(const std::string& base) {
    DictdDictionary d;
    SourceFile index(base + ".index");
    std::string data = inflateGzip(base + ".dict.dz");
    index.eachLine([&](std::string_view line, size_t no) {
        if (line.empty()) return;
        size_t t1 = line.find('\t');
        // A missing first tab is passed on as npos, so the check below covers lines with no tab
        // and with one.
        size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        unsigned long long offset = 0, length = 0;
        if (t2 == std::string_view::npos ||
            !dictdNumber(line.substr(t1 + 1, t2 - t1 - 1), offset) ||
            !dictdNumber(line.substr(t2 + 1), length))
            index.fail(no, "expected \"headword<TAB>offset<TAB>length\"");
        // Offsets count bytes of the unpacked text. An entry may end exactly at its end.
        if (offset + length > data.size())
            index.fail(no, "entry lies beyond the end of " + base + ".dict.dz (truncated?)");
        std::string head(line.substr(0, t1));
        if (head.rfind("00-database", 0) == 0 || head.rfind("00database", 0) == 0) return;
        // Index lines with the same headword add to one list, in index order.
        auto& list = d.entries_[plainIj(head)];
        for (auto& t : translationsOf(std::string_view(data).substr(offset, length)))
            list.push_back(std::move(t));
    });
    if (d.entries_.empty()) index.fail(0, "no entries found");
    return d;
}

}  // namespace qm::content
