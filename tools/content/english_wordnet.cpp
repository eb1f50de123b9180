/*
 * Builds English puzzle candidates from WordNet's index, data and sense count files. Counts are
 * read first into a map; then each index entry of suitable length leads by byte offset to its
 * synsets, whose glosses become definitions. Senses are collected per lemma across the noun, verb,
 * adjective and adverb files, and words marked for dropping are remembered separately. Only when
 * the four files are done are the senses ranked and turned into candidates, because a later file
 * can still add a sense or drop the word.
 */
#include "english_wordnet.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "source_file.hpp"

namespace qm::content {
namespace {

// Runs of spaces count as one separator, so no field is empty. The fields are views into the line
// and must not outlive its text.
std::vector<std::string_view> splitSpaces(std::string_view line) {
    std::vector<std::string_view> out;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) end = line.size();
        if (end > pos) out.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

// True only if the whole field is a number: "12x" and an empty field fail. Use out only after a
// true result.
bool toNumber(std::string_view s, long& out, int base = 10) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

struct Synset {
    int lexFile = 0;
    char ssType = 'n';
    std::vector<std::pair<std::string, int>> words;  // form as written, lex_id
    std::vector<long> usageDomains;                  // offsets of ";u" targets (nouns)
    std::string gloss;
};

// One data.* file, looked up by byte offset (WordNet's synset offsets are byte offsets).
class DataFile {
  public:
    explicit DataFile(const std::string& path) : file_(path) {}

    // Parses the synset line that starts at the given byte offset. The result holds copies, so it
    // does not depend on the file staying loaded.
    Synset at(long offset) const {
        std::string_view all = file_.text();
        // A valid offset is 0 or comes right after a line break. Index and data files that do not
        // belong together are caught here instead of being parsed from the middle of a line.
        if (offset < 0 || size_t(offset) >= all.size() || (offset > 0 && all[offset - 1] != '\n'))
            file_.fail(0, "synset offset " + std::to_string(offset) + " is not a line start");
        size_t end = all.find('\n', offset);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(offset, end - offset);
        // Counting line breaks scans the file from its start, so it is done only when an error
        // needs the number.
        auto lineNo = [&] {
            return size_t(std::count(all.begin(), all.begin() + offset, '\n')) + 1;
        };
        size_t bar = line.find(" | ");
        auto f = splitSpaces(line.substr(0, bar == std::string_view::npos ? line.size() : bar));
        Synset s;
        long lexFile = 0, wordCount = 0, ptrCount = 0;
        // The word count is hexadecimal, unlike the other counts: "0a" means ten words.
        if (f.size() < 4 || !toNumber(f[1], lexFile) || f[2].size() != 1 ||
            !toNumber(f[3], wordCount, 16))
            file_.fail(lineNo(), "unexpected synset line");
        s.lexFile = int(lexFile);
        s.ssType = f[2][0];
        // Words come in pairs of form and lex_id. With two words they fill fields 4 to 7, the
        // pointer count is field 8 and the pointers start at field 9.
        size_t i = 4;
        for (long w = 0; w < wordCount; ++w, i += 2) {
            long lexId = 0;
            if (i + 1 >= f.size() || !toNumber(f[i + 1], lexId, 16))
                file_.fail(lineNo(), "truncated word list");
            std::string_view form = f[i];
            if (auto paren = form.find('('); paren != std::string_view::npos)
                form = form.substr(0, paren);  // adjective markers such as (a) or (p)
            s.words.emplace_back(std::string(form), int(lexId));
        }
        if (i >= f.size() || !toNumber(f[i], ptrCount))
            file_.fail(lineNo(), "missing pointer count");
        ++i;
        // A pointer takes four fields: symbol, target offset, part of speech and source/target.
        // What follows the pointers, such as verb frames, is not read.
        for (long p = 0; p < ptrCount; ++p, i += 4) {
            if (i + 3 >= f.size()) file_.fail(lineNo(), "truncated pointer list");
            long target = 0;
            if (f[i] == ";u" && f[i + 2] == "n" && toNumber(f[i + 1], target))
                s.usageDomains.push_back(target);
        }
        if (bar != std::string_view::npos) s.gloss = std::string(line.substr(bar + 3));
        while (!s.gloss.empty() && (s.gloss.back() == ' ' || s.gloss.back() == '\r'))
            s.gloss.pop_back();
        return s;
    }

  private:
    SourceFile file_;
};

// The definition part of a gloss: examples in quotes and further remarks after ";" go.
std::vector<std::string> definitionsOf(const std::string& gloss) {
    std::vector<std::string> out;
    std::string first = gloss.substr(0, gloss.find(';'));
    while (!first.empty() && first.back() == ' ') first.pop_back();
    // A gloss that opens with a quote has only examples.
    if (first.empty() || first[0] == '"') return out;
    out.push_back(first);
    // The same without remarks in brackets, for glosses that would be too long otherwise.
    std::string bare;
    // The depth handles nested brackets. "(botany) a plant (of a kind) here" leaves stray spaces
    // behind, which the next loop squeezes to "a plant here".
    int depth = 0;
    for (char c : first) {
        if (c == '(') ++depth;
        if (depth == 0) bare += c;
        if (c == ')' && depth > 0) --depth;
    }
    std::string squeezed;
    for (char c : bare)
        if (!(c == ' ' && (squeezed.empty() || squeezed.back() == ' '))) squeezed += c;
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    if (squeezed != first && !squeezed.empty()) out.push_back(squeezed);
    return out;
}

}  // namespace

std::vector<Candidate> EnglishWordnet::load(const std::string& dir) {
    // Sense counts by "lemma%ss_type:lex_filenum:lex_id" and by lemma.
    std::map<std::string, long> senseCount;
    SourceFile cnt(dir + "/cntlist.rev");
    cnt.eachLine([&](std::string_view line, size_t no) {
        if (line.empty()) return;
        auto f = splitSpaces(line);
        long count = 0;
        if (f.size() != 3 || !toNumber(f[2], count) || f[0].find('%') == std::string_view::npos)
            cnt.fail(no, "expected \"sense_key sense_number tag_count\"");
        // Cuts the key before its third colon: "water%1:27:00::" becomes "water%1:27:00". Keys
        // that differ only in the head word after that colon share one entry, so their counts are
        // added up.
        std::string_view key = f[0];
        size_t colon = key.find(':');
        colon = key.find(':', colon + 1);
        colon = key.find(':', colon + 1);
        std::string shortKey(key.substr(0, colon));
        senseCount[shortKey] += count;
    });
    if (senseCount.empty()) cnt.fail(0, "no sense counts found");

    const std::map<char, int> ssNumber = {{'n', 1}, {'v', 2}, {'a', 3}, {'r', 4}, {'s', 5}};
    // These usage labels remove just the sense that carries them, while those in dropWord remove
    // the whole lemma.
    const std::set<std::string> skipSense = {"trade_name", "trademark",      "acronym",
                                             "plural",     "combining_form", "archaism",
                                             "slang",      "abbreviation"};
    const std::set<std::string> dropWord = {"obscenity", "vulgarism", "disparagement",
                                            "ethnic_slur", "profanity"};

    // Usage labels are themselves noun synsets, so they are looked up here whichever data file is
    // being read.
    DataFile nounData(dir + "/data.noun");
    std::map<std::string, Candidate> byLemma;
    std::set<std::string> dropped;
    const std::pair<const char*, const char*> files[] = {{"index.noun", "data.noun"},
                                                         {"index.verb", "data.verb"},
                                                         {"index.adj", "data.adj"},
                                                         {"index.adv", "data.adv"}};

    struct Sense {
        long count;
        int order;
        std::vector<std::string> definitions;
    };
    std::map<std::string, std::vector<Sense>> senses;
    // Runs on across all four files, so senses with equal counts keep the order in which they were
    // read.
    int order = 0;

    size_t entries = 0;
    for (const auto& [indexName, dataName] : files) {
        SourceFile index(dir + "/" + indexName);
        DataFile data(dir + "/" + dataName);
        index.eachLine([&](std::string_view line, size_t no) {
            if (line.empty() || line[0] == ' ') return;  // licence header
            auto f = splitSpaces(line);
            long synsets = 0, ptrs = 0;
            // After the two counts come the pointer symbols, two more numbers and then the
            // offsets. With 3 pointer symbols the first offset is field 9.
            if (f.size() < 4 || !toNumber(f[2], synsets) || !toNumber(f[3], ptrs) ||
                f.size() < size_t(4 + ptrs + 2 + synsets))
                index.fail(no, "unexpected index line");
            // Counted before the length filter, so zero means the index files had no entries at
            // all, not that no word was suitable.
            ++entries;
            std::string lemma(f[0]);
            if (lemma.size() < 4 || lemma.size() > 7 ||
                !std::all_of(lemma.begin(), lemma.end(),
                             [](char c) { return c >= 'a' && c <= 'z'; }))
                return;
            for (long s = 0; s < synsets; ++s) {
                long offset = 0;
                if (!toNumber(f[4 + ptrs + 2 + s], offset)) index.fail(no, "bad synset offset");
                Synset syn = data.at(offset);
                bool skip = false;
                for (long target : syn.usageDomains) {
                    Synset domain = nounData.at(target);
                    std::string name =
                        domain.words.empty() ? "" : lowerAscii(domain.words[0].first);
                    // Recorded before any of the skips below, so the label drops the lemma even if
                    // this sense itself would not be used.
                    if (dropWord.count(name)) dropped.insert(lemma);
                    if (skipSense.count(name)) skip = true;
                }
                const std::pair<std::string, int>* word = nullptr;
                for (const auto& w : syn.words)
                    if (lowerAscii(w.first) == lemma) word = &w;
                // Index lemmas are lower case, but the synset keeps the written form: "China" does
                // not equal "china", so the country's sense is passed over.
                if (!word || word->first != lemma) continue;  // a capitalised name, not a word
                // Checked before the skip, so a slang sense with such a gloss still drops the
                // word.
                std::string g = lowerAscii(syn.gloss);
                if (g.find("offensive") != std::string::npos ||
                    g.find("vulgar") != std::string::npos ||
                    g.find("derogatory") != std::string::npos ||
                    g.find("obscene") != std::string::npos)
                    dropped.insert(lemma);
                if (skip) continue;
                // Rebuilds the shortened key used in senseCount. Type n, file 27 and lex_id 0 give
                // "water%1:27:00"; the lex_id was read as hexadecimal but is written here as two
                // decimal digits.
                std::string key =
                    lemma + "%" +
                    std::to_string(ssNumber.count(syn.ssType) ? ssNumber.at(syn.ssType) : 1) + ":" +
                    (syn.lexFile < 10 ? "0" : "") + std::to_string(syn.lexFile) + ":" +
                    (word->second < 10 ? "0" : "") + std::to_string(word->second);
                auto it = senseCount.find(key);
                // A sense missing from the count file is kept with a count of 0.
                senses[lemma].push_back(
                    {it == senseCount.end() ? 0 : it->second, order++, definitionsOf(syn.gloss)});
            }
        });
    }

    if (entries == 0) throw SourceError(dir + "/index.noun", 0, "no index entries found");

    std::vector<Candidate> out;
    for (auto& [lemma, list] : senses) {
        if (dropped.count(lemma)) continue;
        // Puts the most used sense first, so its count can serve as the yardstick below and its
        // definitions lead the list.
        std::stable_sort(list.begin(), list.end(), [](const Sense& a, const Sense& b) {
            return a.count != b.count ? a.count > b.count : a.order < b.order;
        });
        Candidate c;
        c.word = lemma;
        // Only the senses kept count: "china" must not ride on the country's frequency. A
        // clue comes only from a sense used at least a quarter as often as the main one:
        // where the main sense gives none, "water" would be clued as urine.
        const long top = list.empty() ? 0 : list.front().count;
        for (const auto& s : list) {
            // Added before the test below, so rarer senses still raise the familiarity although
            // they give no clue.
            c.familiarity += double(s.count);
            // With a top count of 40, a sense counted 10 times stays and one counted 9 times goes.
            // If the top is 0, every sense passes.
            if (s.count * 4 < top) continue;
            for (const auto& d : s.definitions) c.definitions.push_back(d);
        }
        // A word whose remaining senses give no definition has no clue and is left out.
        if (!c.definitions.empty()) out.push_back(std::move(c));
    }
    return out;
}

}  // namespace qm::content
