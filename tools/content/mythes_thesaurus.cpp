#include "mythes_thesaurus.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "alphabet.hpp"
#include "source_file.hpp"

namespace qm::content {
namespace {

std::string latin1ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

std::vector<std::string_view> splitBars(std::string_view line) {
    std::vector<std::string_view> out;
    size_t pos = 0;
    while (true) {
        size_t bar = line.find('|', pos);
        out.push_back(line.substr(pos, bar == std::string_view::npos ? bar : bar - pos));
        if (bar == std::string_view::npos) break;
        pos = bar + 1;
    }
    return out;
}

struct Item {
    std::string text;                // without its notes
    std::vector<std::string> notes;  // the bracketed remarks: "ugs.", "Oberbegriff", ...
};

Item parseItem(std::string_view raw) {
    Item item;
    std::string text;
    int depth = 0;
    std::string note;
    for (char c : raw) {
        if (c == '(') {
            if (depth++ == 0) continue;
        } else if (c == ')' && depth > 0) {
            if (--depth == 0) {
                item.notes.push_back(trim(note));
                note.clear();
                continue;
            }
        }
        (depth > 0 ? note : text) += c;
    }
    std::string squeezed;
    for (char c : trim(text))
        if (!(c == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += c;
    item.text = squeezed;
    return item;
}

struct Meaning {
    std::string tag;
    std::vector<Item> items;
};

// Remarks that keep a synonym usable as a clue, per language; any other remark rules it out.
bool harmlessNote(Lang lang, const std::string& note) {
    static const std::set<std::string> de = {"Hauptform", "ugs.",       "geh.",
                                             "fig.",      "ugs., fig.", "geh., fig."};
    static const std::set<std::string> es = {"fig."};
    if (lang == Lang::DE) return de.count(note) > 0;
    if (lang == Lang::ES) return es.count(note) > 0;
    return false;
}

bool crudeNote(const std::string& note) {
    return note.find("derb") != std::string::npos || note.find("vulg") != std::string::npos ||
           note.find("abwertend") != std::string::npos || note.find("vulgär") != std::string::npos;
}

// Broader terms that only places and people have.
bool nameCategory(const Item& item) {
    static const std::set<std::string> names = {
        "Stadt",        "Hauptstadt", "Großstadt", "Kleinstadt", "Land",       "Staat",
        "Fluss",        "Insel",      "Gebirge",   "Vorname",    "Name",       "Eigenname",
        "Ort",          "Ortschaft",  "Gemeinde",  "Region",     "Bundesland", "Kanton",
        "Familienname", "Nachname",   "Berg",      "See",        "Landschaft", "Gewässer",
        "Stadtteil",    "Provinz"};
    return std::find(item.notes.begin(), item.notes.end(), "Oberbegriff") != item.notes.end() &&
           names.count(item.text) > 0;
}

// German remarks on a word's own register or origin; any other remark on the word itself
// ("(es) gibt", "langsam (im Kopf)", "Unter (Kartenspiel)") says the sense belongs to a
// phrase, not to the word alone.
bool germanRegister(const std::string& note) {
    static const std::set<std::string> register_ = {
        "Hauptform",     "ugs.",         "geh.",     "fig.",        "veraltet",      "veraltend",
        "regional",      "schweiz.",     "österr.",  "süddt.",      "norddt.",       "salopp",
        "scherzhaft",    "selten",       "derb",     "vulgär",      "abwertend",     "engl.",
        "franz.",        "lat.",         "ital.",    "fachspr.",    "Jargon",        "literarisch",
        "Papierdeutsch", "Amtsdeutsch",  "variabel", "norddeutsch", "bundesdeutsch", "schwäbisch",
        "bayr.",         "berlinerisch", "ironisch", "humor.",      "verhüllend",    "poetisch",
        "altertümelnd",  "historisch"};
    size_t pos = 0;
    while (pos <= note.size()) {
        size_t comma = note.find(',', pos);
        std::string part = trim(note.substr(pos, comma == std::string::npos ? comma : comma - pos));
        if (!part.empty() && !register_.count(part)) return false;
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return true;
}

// OpenThesaurus's export lists a synset under only some of its members ("langsam" lacks
// its main sense "gemächlich, gemütlich, ruhig"), and some entries twice. Each entry keeps
// its own senses once, in its order, and then gains the synsets it is a member of (with no
// remark on it but its register).
void regroupGermanSynsets(std::map<std::string, std::vector<Meaning>>& entries) {
    auto idOf = [](const Meaning& m) {
        std::string id;
        for (const auto& item : m.items) {
            id += item.text + '|';
            for (const auto& n : item.notes) id += n + ';';
        }
        return id;
    };
    std::map<std::string, std::vector<Meaning>> out;
    std::map<std::string, std::set<std::string>> has;
    for (auto& [head, meanings] : entries)
        for (auto& m : meanings)
            if (has[head].insert(idOf(m)).second) out[head].push_back(m);
    for (auto& [head, meanings] : entries)
        for (auto& m : meanings) {
            auto id = idOf(m);
            for (const auto& item : m.items) {
                if (!std::all_of(item.notes.begin(), item.notes.end(), germanRegister) ||
                    item.text.find(' ') != std::string::npos)
                    continue;
                auto owner =
                    Alphabet::encode(Alphabet::lower(Lang::DE, Alphabet::decode(item.text)));
                if (has[owner].insert(id).second) out[owner].push_back(m);
            }
        }
    entries = std::move(out);
}

}  // namespace

std::vector<Candidate> MythesThesaurus::load(const std::string& path, Lang lang) {
    SourceFile raw(path);
    std::string_view text = raw.text();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t firstBreak = text.find('\n');
    std::string encoding = trim(text.substr(0, firstBreak));
    if (!encoding.empty() && encoding.back() == '\r') encoding.pop_back();
    std::string body;
    if (encoding == "UTF-8")
        body = std::string(text);
    else if (encoding == "ISO8859-1" || encoding == "ISO-8859-1")
        body = latin1ToUtf8(text);
    else
        raw.fail(1, "unknown encoding line \"" + encoding + "\"");
    SourceFile file(path, std::move(body));

    std::map<std::string, std::vector<Meaning>> entries;
    std::string head;
    long expected = 0;
    size_t headLine = 0;
    file.eachLine([&](std::string_view line, size_t no) {
        if (no == 1) return;
        if (expected == 0) {
            if (line.empty()) return;
            size_t bar = line.rfind('|');
            long count = 0;
            auto [p, ec] = std::from_chars(line.data() + bar + 1, line.data() + line.size(), count);
            if (bar == std::string_view::npos || ec != std::errc() ||
                p != line.data() + line.size() || count <= 0)
                file.fail(no, "expected \"word|number of meanings\"");
            head = std::string(line.substr(0, bar));
            expected = count;
            headLine = no;
            entries[head];
            return;
        }
        auto parts = splitBars(line);
        if (parts.size() < 2) file.fail(no, "expected \"tag|synonym|...\" for \"" + head + "\"");
        Meaning m;
        m.tag = trim(parts[0]);
        for (size_t i = 1; i < parts.size(); ++i) {
            Item item = parseItem(parts[i]);
            if (!item.text.empty()) m.items.push_back(std::move(item));
        }
        entries[head].push_back(std::move(m));
        --expected;
    });
    if (expected > 0)
        file.fail(headLine, "truncated: \"" + head + "\" lacks " + std::to_string(expected) +
                                " of its meanings");
    if (entries.empty()) file.fail(0, "not a thesaurus: no entries");
    if (lang == Lang::DE) regroupGermanSynsets(entries);

    // How many meaning lines each word appears in, and which words are marked crude.
    std::map<std::u32string, int> seen;
    std::set<std::u32string> crude;
    for (const auto& [word, meanings] : entries)
        for (const auto& m : meanings)
            for (const auto& item : m.items) {
                auto key = Alphabet::comparable(lang, Alphabet::decode(item.text));
                ++seen[key];
                for (const auto& note : item.notes)
                    if (crudeNote(note)) crude.insert(key);
            }

    // Which words each entry lists, to tell mutual synonyms from loose ones.
    std::map<std::u32string, std::set<std::u32string>> listed;
    for (const auto& [word, meanings] : entries) {
        auto& set = listed[Alphabet::comparable(lang, Alphabet::decode(word))];
        for (const auto& m : meanings)
            for (const auto& item : m.items)
                set.insert(Alphabet::comparable(lang, Alphabet::decode(item.text)));
    }

    const bool selfListed = lang == Lang::DE;  // OpenThesaurus lists the word among its synonyms
    std::vector<Candidate> out;
    for (const auto& [word, meanings] : entries) {
        if (word.find(' ') != std::string::npos || word.find('-') != std::string::npos) continue;
        auto letters = Alphabet::answerLetters(lang, word);
        if (!letters || letters->size() < 4 || letters->size() > 7) continue;
        auto key = Alphabet::comparable(lang, Alphabet::decode(word));
        if (crude.count(key)) continue;

        Candidate c;
        c.word = word;
        bool properName = false;
        bool spelled = !selfListed;
        std::vector<std::vector<std::string>> markedSets;
        for (const auto& m : meanings) {
            if (lang == Lang::RU && m.tag != "(синоним)" && m.tag != "(сходный термин)") continue;
            bool listsWord = false;
            bool phraseUse = false;
            for (const auto& item : m.items) {
                if (nameCategory(item)) properName = true;
                if (Alphabet::comparable(lang, Alphabet::decode(item.text)) == key) {
                    if (lang == Lang::DE &&
                        !std::all_of(item.notes.begin(), item.notes.end(), germanRegister))
                        phraseUse = true;
                    listsWord = true;
                    if (!spelled) {
                        c.word = item.text;  // the natural casing: "Haus"
                        spelled = true;
                    }
                }
            }
            if (selfListed && (!listsWord || phraseUse)) continue;
            // The thesaurus order puts the closest synonyms first; colloquial and elevated
            // ones go after the plain ones.
            std::vector<std::pair<int, std::string>> usable;
            bool mainSense = false;
            bool ownMarked = false;  // the word itself is colloquial or figurative here
            int crudeWords = 0;
            for (const auto& item : m.items) {
                auto k = Alphabet::comparable(lang, Alphabet::decode(item.text));
                if (k == key) {
                    mainSense = mainSense || std::find(item.notes.begin(), item.notes.end(),
                                                       "Hauptform") != item.notes.end();
                    ownMarked = ownMarked ||
                                std::any_of(item.notes.begin(), item.notes.end(),
                                            [](const std::string& n) { return n != "Hauptform"; });
                    continue;
                }
                // A sense with several crude words in it is a crude sense ("Wasser" among
                // "Pisse" and "Seiche"); one stray crude synonym only goes itself.
                if (std::any_of(item.notes.begin(), item.notes.end(), crudeNote)) ++crudeWords;
                bool ok = std::all_of(item.notes.begin(), item.notes.end(),
                                      [&](const std::string& n) { return harmlessNote(lang, n); });
                if (!ok || item.text.find("...") != std::string::npos) continue;
                if (Alphabet::decode(item.text).size() < 3) continue;
                bool marked = std::any_of(item.notes.begin(), item.notes.end(),
                                          [](const std::string& n) { return n != "Hauptform"; });
                bool phrase = item.text.find(' ') != std::string::npos;
                // A synonym whose own entry lists the word back is a close one; one whose
                // entry never names the word is a slip of the source or a far sense ("tubo"
                // among "abertura, brecha"), so it goes. Words without an entry stay, later.
                auto back = listed.find(k);
                bool mutual = selfListed || (back != listed.end() && back->second.count(key));
                if (!selfListed && back != listed.end() && !mutual) continue;
                usable.emplace_back((marked ? 4 : 0) + (phrase ? 2 : 0) + (mutual ? 0 : 1),
                                    item.text);
            }
            // Plain single words first, close ones before loose ones; within each the
            // thesaurus's own order, closest first (a line may run from one sense into the
            // next: "jungla, bosque, ..., loma, cerro"), so commoner words are preferred
            // later, by the builder, only among these.
            std::stable_sort(usable.begin(), usable.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<std::string> set;
            for (auto& [n, t] : usable) set.push_back(t);
            if (set.empty()) continue;
            // The sense in which the word is the main form comes first; senses in which the
            // word is only slang or a figure ("Wasser" for urine) only when there is no other.
            if (crudeWords >= 2) continue;
            if (ownMarked)
                markedSets.push_back(std::move(set));
            else if (mainSense)
                c.synonymSets.insert(c.synonymSets.begin(), std::move(set));
            else
                c.synonymSets.push_back(std::move(set));
        }
        if (c.synonymSets.empty()) c.synonymSets = std::move(markedSets);
        if (properName || !spelled || c.synonymSets.empty()) continue;
        c.familiarity = std::log1p(double(seen[key])) + 0.5 * std::log1p(double(meanings.size()));
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace qm::content
