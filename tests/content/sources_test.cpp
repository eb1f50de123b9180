#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "blocklist.hpp"
#include "content_builder.hpp"
#include "content_sources.hpp"
#include "dictd_dictionary.hpp"
#include "dutch_freedict.hpp"
#include "frequency_list.hpp"
#include "hunspell_words.hpp"
#include "mythes_thesaurus.hpp"
#include "source_error.hpp"
#include "turkish_wordnet.hpp"

namespace qm::content {
namespace {

const std::string kData = std::string(QM_TEST_DATA_DIR) + "/content";

SourcePaths fixturePaths() {
    SourcePaths p;
    p.share = kData + "/share";
    p.turkish = kData + "/turkish";
    return p;
}

// answer -> clue, as the common rules make them from a language's fixture sources.
std::map<std::string, std::string> puzzlesOf(Lang lang) {
    auto paths = fixturePaths();
    auto spelling = HunspellWords::load(ContentSources::spellList(lang, paths), lang);
    auto frequency = ContentSources::frequency(lang, paths);
    Blocklist blocklist = Blocklist::load(QM_CONTENT_BLOCKLIST);
    std::map<std::string, std::string> out;
    for (const auto& p : ContentBuilder::select(lang, ContentSources::candidates(lang, paths),
                                                spelling, blocklist, frequency))
        out[p.answer] = p.clue;
    return out;
}

TEST(ContentSources, EachLanguageGivesItsPuzzlesFromItsOwnKindOfSource) {
    using Map = std::map<std::string, std::string>;
    // English: the gloss before its examples; "Paris" is a name, "crud" has an obscene
    // sense, "kleenex" only a trade-name one, and "housing" would give "house" away.
    EXPECT_EQ(puzzlesOf(Lang::EN),
              (Map{{"HOUSE", "A dwelling that serves as living quarters for one or more families"},
                   {"TABLE", "A piece of furniture with a flat top and legs"}}));
    // Turkish: İstanbul is a name and abd an abbreviation; "Bu ağacın meyvesi" leans on
    // another sense; kitap's second sense would leak; gelmek is known through its root;
    // ılık is in the lexicon but neither the corpus nor the frequency list has met it.
    EXPECT_EQ(puzzlesOf(Lang::TR),
              (Map{{"KİTAP",
                    "Ciltli veya ciltsiz olarak bir araya getirilmiş basılı kâğıt "
                    "yaprakların bütünü"},
                   {"GELMEK", "Bir yere ulaşmak, varmak"},
                   {"ELMA", "Gülgillerden, çiçekleri pembe veya beyaz bir ağaç"},
                   {"KALEM", "Yazı yazmaya yarayan araç"},
                   {"YAPRAK", "Ağaç dallarında yeşil renkli organ & filiz"}}));
    // German: the sense where Haus is the main form; broader terms never; Berlin is a city;
    // a word the thesaurus marks as crude is neither answer nor synonym, and a sense full of
    // them is no clue at all (Wasser). Langsam's main sense is listed only under gemächlich,
    // and its own entry holds the phrase "langsam (im Kopf)"; "gibt" is only ever "(es)
    // gibt"; Bär has one synonym only. Every member of a synset has it as a sense, whether
    // or not the export lists it under that member (Gebäude, Heim, rasch).
    EXPECT_EQ(puzzlesOf(Lang::DE), (Map{{"HAUS", "Gebäude, Heim, Hütte"},
                                        {"GEBÄUDE", "Haus, Heim, Hütte"},
                                        {"HEIM", "Haus, Gebäude, Hütte"},
                                        {"HÜTTE", "Haus, Gebäude, Heim"},
                                        {"SCHNELL", "Rasch, flink, geschwind"},
                                        {"RASCH", "Schnell, flink, geschwind"},
                                        {"FLINK", "Schnell, rasch, geschwind"},
                                        {"LANGSAM", "Gemächlich, gemütlich, ruhig"}}));
    // Spanish (a Latin-1 file): accents dropped from answers, kept in clues; NoRAE out;
    // "casa" has an entry of its own that never names rápido, so it is no synonym of it.
    EXPECT_EQ(puzzlesOf(Lang::ES), (Map{{"CASA", "Hogar, vivienda, domicilio"},
                                        {"CORAZON", "Centro, núcleo"},
                                        {"RAPIDO", "Veloz, pronto"}}));
    // Russian: synonyms only, never the antonyms; Ё folded.
    EXPECT_EQ(puzzlesOf(Lang::RU),
              (Map{{"ЕЛКА", "Ель, пихта"}, {"БЫСТРЫЙ", "Скорый, стремительный"}}));
    // Dutch: synonyms agree through two pivot languages; "pile" alone does not make
    // aambei and massa synonyms, but massa and stapel also share "Menge". A clue names two
    // synonyms: huis, massa and vlug find only one each; gauw agrees with snel through all
    // three pivots, with vlug only through two of its many translations.
    EXPECT_EQ(puzzlesOf(Lang::DU), (Map{{"SNEL", "Vlug, gauw"}}));
    // The agreement itself, below the clue rules: stapel is a synonym of massa, aambei not.
    std::set<std::string> ofMassa;
    for (const auto& c : DutchFreedict::load(kData + "/share/dictd"))
        if (c.word == "massa")
            for (const auto& set : c.synonymSets) ofMassa.insert(set.begin(), set.end());
    EXPECT_EQ(ofMassa, (std::set<std::string>{"stapel"}));
}

TEST(ContentSources, TheSameSourcesGiveTheSamePuzzles) {
    for (Lang lang : {Lang::TR, Lang::DE, Lang::DU}) EXPECT_EQ(puzzlesOf(lang), puzzlesOf(lang));
}

class BadSource : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("qm_content_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) {
        auto path = dir_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // The message of the SourceError that f throws, or "" when it throws none.
    template <class F>
    static std::string errorOf(F&& f) {
        try {
            f();
        } catch (const SourceError& e) {
            return e.what();
        }
        return "";
    }

    std::filesystem::path dir_;
};

TEST_F(BadSource, MissingFileIsNamed) {
    std::string path = (dir_ / "th_de_DE_v2.dat").string();
    auto msg = errorOf([&] { MythesThesaurus::load(path, Lang::DE); });
    EXPECT_NE(msg.find(path), std::string::npos) << msg;
    EXPECT_NE(msg.find("missing source"), std::string::npos) << msg;
}

TEST_F(BadSource, TruncatedOrForeignFilesStopWithFileAndLine) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> load;
        std::string text;
        std::string expect;  // in the message after the path
    };
    std::string thesaurus = "UTF-8\n";
    for (int i = 0; i < 12; ++i) thesaurus += "wort" + std::to_string(i) + "|1\n-|a|b\n";
    const Case cases[] = {
        {"cut.dat", [](const std::string& p) { MythesThesaurus::load(p, Lang::DE); },
         thesaurus + "haus|3\n-|Haus|Heim\n", ":26: truncated: \"haus\" lacks 2"},
        {"odd.dat", [](const std::string& p) { MythesThesaurus::load(p, Lang::DE); },
         "UTF-8\nhaus|zwei\n-|Haus\n", ":2: expected \"word|number of meanings\""},
        {"enc.dat", [](const std::string& p) { MythesThesaurus::load(p, Lang::ES); },
         "KOI8-R\ncasa|1\n-|hogar\n", ":1: unknown encoding line"},
        {"cut.dic", [](const std::string& p) { HunspellWords::load(p, Lang::EN); },
         "100\nhouse\ntable\n", "truncated: 100 words declared, 2 found"},
        {"text.dic", [](const std::string& p) { HunspellWords::load(p, Lang::EN); }, "<html>\n",
         ":1: expected the word count"},
    };
    for (const auto& c : cases) {
        std::string path = write(c.name, c.text);
        auto msg = errorOf([&] { c.load(path); });
        EXPECT_EQ(msg.rfind(path, 0), 0u) << c.name << ": " << msg;
        EXPECT_NE(msg.find(c.expect), std::string::npos) << c.name << ": " << msg;
    }
}

TEST_F(BadSource, TruncatedTurkishWordnetIsReported) {
    auto root = dir_ / "turkish";
    std::filesystem::copy(kData + "/turkish", root, std::filesystem::copy_options::recursive);
    auto xml = root / "nlptoolkit-wordnet" / "turkish_wordnet.xml";
    std::ifstream in(xml);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    write("turkish/nlptoolkit-wordnet/turkish_wordnet.xml", text.substr(0, text.size() / 2));
    auto msg = errorOf([&] { TurkishWordnet::load(root.string()); });
    EXPECT_NE(msg.find(xml.string()), std::string::npos) << msg;
    EXPECT_NE(msg.find("truncated"), std::string::npos) << msg;
}

TEST_F(BadSource, DictionaryIndexBeyondItsDataIsReported) {
    auto base = dir_ / "freedict-nld-eng";
    std::filesystem::copy(kData + "/share/dictd/freedict-nld-eng.dict.dz",
                          base.string() + ".dict.dz");
    write("freedict-nld-eng.index", "huis\tA\tB\nzee\tBAAA\tZ\n");
    auto msg = errorOf([&] { DictdDictionary::load(base.string()); });
    EXPECT_NE(msg.find(base.string() + ".index:2:"), std::string::npos) << msg;
    EXPECT_NE(msg.find("beyond the end"), std::string::npos) << msg;

    write("broken.dict.dz", "\x1f\x8b not really gzip");
    msg = errorOf([&] { DictdDictionary::inflateGzip((dir_ / "broken.dict.dz").string()); });
    EXPECT_NE(msg.find("gzip"), std::string::npos) << msg;
}

}  // namespace
}  // namespace qm::content
