/*
 * Builds Turkish puzzle candidates, each a word with definitions and a familiarity score, from a
 * wordnet, a tagged corpus and a set of lexicons. load first reads the corpus counts, the current
 * lexicon and the dated ones, then collects the usable senses of each literal from the XML. A
 * second pass filters the literals by length, case and lexicon flags, picks their definitions and
 * scores them. Malformed sources stop the load with a SourceError instead of giving a partial
 * result.
 */
#include "turkish_wordnet.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "alphabet.hpp"
#include "source_file.hpp"

namespace qm::content {
namespace {

// Each year names one dated lexicon file, and a word gains at most one point per file, so its
// history runs from 0 to 10.
const char* const kHistorical[] = {"1901", "1944", "1955", "1959", "1966",
                                   "1969", "1974", "1983", "1988", "1998"};

// word -> its flags in a lexicon file ("kitap IS_SD CL_ISIM").
std::map<std::string, std::set<std::string>> readLexicon(const std::string& path) {
    std::map<std::string, std::set<std::string>> out;
    SourceFile file(path);
    file.eachLine([&](std::string_view line, size_t) {
        size_t space = line.find(' ');
        std::string word(line.substr(0, space));
        if (word.empty()) return;
        // A word listed on several lines gets the union of their flags, and one without flags
        // still gets an entry.
        auto& flags = out[word];
        while (space != std::string_view::npos) {
            size_t next = line.find(' ', space + 1);
            // For "kitap IS_SD CL_ISIM" space is 5 and next is 11, giving the 5 characters of
            // IS_SD. For the last flag next is npos and substr clips the huge length to the end of
            // the line.
            flags.insert(std::string(line.substr(space + 1, next - space - 1)));
            space = next;
        }
    });
    if (out.size() < 100) file.fail(0, "not a word list: too few lines");
    return out;
}

// Returns the text between the first open at or after from and the next close. An absent tag and
// an empty element both give an empty view, so callers cannot tell them apart. The view points
// into s and must not outlive it.
std::string_view between(std::string_view s, std::string_view open, std::string_view close,
                         size_t from = 0) {
    size_t a = s.find(open, from);
    if (a == std::string_view::npos) return {};
    a += open.size();
    size_t b = s.find(close, a);
    if (b == std::string_view::npos) return {};
    return s.substr(a, b - a);
}

size_t countOf(std::string_view s, std::string_view what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string_view::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

// Works in a single pass over the input, so "&amp;lt;" becomes "&lt;" and is not unescaped again.
// Entities outside the table are copied as they stand.
std::string unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            static const std::pair<std::string_view, char> entities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool done = false;
            for (auto [name, c] : entities)
                if (s.substr(i, name.size()) == name) {
                    out += c;
                    // The loop's own ++i steps over the last character of the entity.
                    i += name.size() - 1;
                    done = true;
                    break;
                }
            if (done) continue;
        }
        out += s[i];
    }
    return out;
}

// The verb lemma of a root by vowel harmony: yap -> yapmak, gel -> gelmek.
std::string verbLemma(const std::string& root) {
    // Decoded so that ı, ö and ü are single units. The last vowel decides, hence the walk from the
    // end: oku ends in u and gives okumak, getir has i last and gives getirmek. A root without any
    // of these vowels gets "mek".
    auto u = Alphabet::decode(root);
    for (auto it = u.rbegin(); it != u.rend(); ++it) {
        if (std::u32string_view(U"aıou").find(*it) != std::u32string_view::npos)
            return root + "mak";
        if (std::u32string_view(U"eiöü").find(*it) != std::u32string_view::npos)
            return root + "mek";
    }
    return root + "mek";
}

// Lemma frequencies of the tagged corpus ("yasada<TAB>yasa+NOUN+A3SG+PNON+LOC").
std::map<std::string, int> readCorpus(const std::string& path) {
    std::map<std::string, int> out;
    SourceFile file(path);
    size_t tokens = 0;
    file.eachLine([&](std::string_view line, size_t no) {
        size_t tab = line.find('\t');
        // Blank lines have no tab either, so they fail the load too.
        if (tab == std::string_view::npos) file.fail(no, "expected \"word<TAB>lemma+TAGS\"");
        std::string_view analysis = line.substr(tab + 1);
        size_t plus = analysis.find('+');
        if (plus == std::string_view::npos || plus == 0) return;
        std::string lemma(analysis.substr(0, plus));
        // The tag stops at the next + or ^: in "yasa+NOUN+A3SG" plus is 4 and the next + is at 9,
        // which leaves NOUN.
        std::string_view tag =
            analysis.substr(plus + 1, analysis.find_first_of("+^", plus + 1) - plus - 1);
        if (tag == "PUNC" || tag == "PROP" || tag == "NUM" || lemma[0] == '<') return;
        // Catches a proper noun whose PROP tag comes later in the analysis than the first one.
        if (analysis.find("+PROP") != std::string_view::npos) return;
        lemma = Alphabet::encode(Alphabet::lower(Lang::TR, Alphabet::decode(lemma)));
        // Verbs are counted under their infinitive because load looks the corpus up by the wordnet
        // literal, which for a verb is "yapmak" and not "yap".
        ++out[tag == "VERB" ? verbLemma(lemma) : lemma];
        // Only tokens that passed the filters count towards the minimum of 500.
        ++tokens;
    });
    if (tokens < 500) file.fail(0, "not a tagged corpus: too few tokens");
    return out;
}

// Definitions that lean on a neighbouring sense ("Bu ağacın meyvesi") or point elsewhere
// read badly on their own.
bool standsAlone(const std::string& d) {
    // rfind with position 0 can match only at the start, so these words are harmless further on in
    // a definition.
    for (const char* start :
         {"Bu ", "Bunun ", "Bundan ", "Buna ", "Bunlar", "Böyle ", "Şu ", "Öyle ", "Aynı "})
        if (d.rfind(start, 0) == 0) return false;
    for (const char* bad : {"Bkz", "bkz", "bk.", "Bk.", "\"", "özel isim", "Özel isim"})
        if (d.find(bad) != std::string::npos) return false;
    // Senses of old times, of dialects, of slang or of narrow crafts: most players do not
    // know the word in them.
    for (const char* narrow :
         {"eskiden", "Eskiden", "Osmanlı", "halk ağzında", "Halk ağzında", "argo", "Argo", "mecaz",
          "Mecaz", "Alaturka", "alaturka", "tasavvuf", "Tasavvuf", "fıkıh", "Fıkıh", "Hamamlarda",
          "hamamlarda", "Divan edebiyatında", "eski dilde"})
        if (d.find(narrow) != std::string::npos) return false;
    return true;
}

struct Sense {
    int weight;  // links of the concept; central senses have many
    int senseNo;
    std::string definition;
};

}  // namespace

std::vector<Candidate> TurkishWordnet::load(const std::string& root) {
    const std::string dir = root + "/nlptoolkit-wordnet";
    auto corpus = readCorpus(root + "/nlptoolkit-morphologicalanalysis/penntreebank.txt");
    auto lexicon = readLexicon(dir + "/turkish_dictionary.txt");
    std::map<std::string, int> history;
    for (const char* year : kHistorical)
        for (const auto& [word, flags] : readLexicon(dir + "/turkish" + year + "_dictionary.txt"))
            ++history[word];

    SourceFile xml(dir + "/turkish_wordnet.xml");
    std::string_view text = xml.text();
    // Counts line breaks from the start of the text on each call, so it is used only when building
    // an error.
    auto lineAt = [&](size_t pos) {
        return size_t(std::count(text.begin(), text.begin() + pos, '\n')) + 1;
    };
    if (text.find("<SYNSETS>") == std::string_view::npos) xml.fail(1, "no <SYNSETS> element");
    // The last closing tag bounds the scan: a synset starting after it is ignored, and one whose
    // end lies beyond it is reported as unclosed.
    size_t closing = text.rfind("</SYNSETS>");
    if (closing == std::string_view::npos)
        xml.fail(lineAt(text.size()), "truncated: no </SYNSETS>");

    std::map<std::string, std::vector<Sense>> senses;
    size_t pos = 0, synsets = 0;
    while ((pos = text.find("<SYNSET>", pos)) != std::string_view::npos && pos < closing) {
        size_t end = text.find("</SYNSET>", pos);
        if (end == std::string_view::npos || end > closing)
            xml.fail(lineAt(pos), "unclosed <SYNSET>");
        std::string_view syn = text.substr(pos, end - pos);
        pos = end;
        // Counted before the filters, so the check after the loop fails only when the XML holds no
        // synsets, not when all were filtered out.
        ++synsets;
        std::string_view posTag = between(syn, "<POS>", "</POS>");
        if (posTag != "n" && posTag != "a" && posTag != "v" && posTag != "b") continue;
        std::string definition = unescape(between(syn, "<DEF>", "</DEF>"));
        if (definition.empty() || !standsAlone(definition)) continue;
        // Three <SR> links, one <ILR> and a <WIKI> element make 3 + 1 + 5 = 9.
        int weight = int(countOf(syn, "<SR>") + countOf(syn, "<ILR>")) +
                     (syn.find("<WIKI>") != std::string_view::npos ? 5 : 0);
        for (size_t lit = syn.find("<LITERAL>"); lit != std::string_view::npos;
             lit = syn.find("<LITERAL>", lit + 1)) {
            // 9 is the length of "<LITERAL>". The literal's text runs up to its <SENSE> tag, which
            // is nested inside the element.
            std::string_view body = syn.substr(lit + 9);
            size_t senseTag = body.find("<SENSE>");
            if (senseTag == std::string_view::npos)
                xml.fail(lineAt(pos), "literal without <SENSE>");
            std::string literal = unescape(body.substr(0, senseTag));
            // atoi gives 0 for a missing or non-numeric sense number, and that sorts ahead of
            // sense 1.
            int senseNo = std::atoi(std::string(between(body, "<SENSE>", "</SENSE>")).c_str());
            if (literal.find(' ') != std::string::npos || literal.empty()) continue;
            // Every literal of a synset receives the same definition and weight, but its own sense
            // number.
            senses[literal].push_back({weight, senseNo, definition});
        }
    }
    if (synsets == 0) xml.fail(1, "no <SYNSET> entries");

    std::vector<Candidate> out;
    for (auto& [literal, list] : senses) {
        auto letters = Alphabet::answerLetters(Lang::TR, literal);
        if (!letters || letters->size() < 4 || letters->size() > 7) continue;
        // Proper names are written with a capital; the lexicon marks the rest.
        auto u = Alphabet::decode(literal);
        if (Alphabet::lower(Lang::TR, u) != u) continue;
        std::string lemma = literal;
        bool verb = false;
        // The lexicon lists verbs by root, so "yapmak" is looked up as "yap" and must carry
        // CL_FIIL there. If it does not, the literal stays whole and is looked up as it is. From
        // here on lemma serves the lexicon and history, literal the corpus and the puzzle word.
        for (const char* ending : {"mek", "mak"}) {
            std::string_view e(ending);
            if (lemma.size() > e.size() + 1 &&
                lemma.compare(lemma.size() - e.size(), e.size(), e) == 0) {
                auto it = lexicon.find(lemma.substr(0, lemma.size() - e.size()));
                if (it != lexicon.end() && it->second.count("CL_FIIL")) {
                    lemma = it->first;
                    verb = true;
                }
            }
        }
        auto it = lexicon.find(lemma);
        if (it == lexicon.end()) continue;
        const auto& flags = it->second;
        // One of these flags rules the word out even when it also has a flag accepted below.
        if (flags.count("IS_KIS") || flags.count("IS_UU") || flags.count("IS_UUU")) continue;
        bool common = verb || flags.count("CL_ISIM") || flags.count("IS_ADJ") ||
                      flags.count("IS_ADVERB") || flags.count("CL_FIIL");
        if (!common) continue;

        std::stable_sort(list.begin(), list.end(), [](const Sense& a, const Sense& b) {
            // The lexicographers' own order: sense 1 is the main one.
            return a.senseNo != b.senseNo ? a.senseNo < b.senseNo : a.weight > b.weight;
        });
        Candidate c;
        c.word = literal;
        int links = 0;
        // Clues come from the first two senses only: further down lie the side senses
        // ("yastık" as a seedbed) that send a player elsewhere when the main one is too
        // long to show.
        int firstSense = list.front().senseNo;
        for (const auto& s : list) {
            // Added before the cut-off, so links covers all senses, including those that give no
            // definition.
            links += s.weight;
            // The limit goes by sense number, not by position: with senses 1, 2 and 3 the first
            // two pass, with 2 and 4 only sense 2 does.
            if (s.senseNo > firstSense + 1) continue;
            if (std::find(c.definitions.begin(), c.definitions.end(), s.definition) ==
                c.definitions.end())
                c.definitions.push_back(s.definition);
        }
        if (c.definitions.empty()) continue;
        auto h = history.find(lemma);
        int inHistory = h == history.end() ? 0 : h->second;
        auto f = corpus.find(literal);
        int frequency = f == corpus.end() ? 0 : f->second;
        // Capped: the corpus is business news, and "dolar" is not more familiar than "göz".
        c.corpusCount = frequency;
        // The logarithms flatten large counts. A word seen 100 times counts as 30; with 2 senses,
        // all 10 dated lexicons and 9 links it scores about 10.3 + 1.1 + 2.5 + 0.7 = 14.6.
        // corpusCount keeps the uncapped 100.
        c.familiarity = 3.0 * std::log1p(double(std::min(frequency, 30))) +
                        std::log1p(double(list.size())) + 0.25 * inHistory +
                        0.3 * std::log1p(double(links));
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace qm::content
