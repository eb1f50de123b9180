/*
 * Checks the texts that static getters return for a stored language code and the name of the
 * active scene. The tests call enter(), which sets both, and then compare the strings. The getters
 * fall into two groups: one follows the stored code, the other a content language that also
 * depends on whether the scene is "Main" or "MainDU". The getters are handed nothing but numbers
 * or names, so the prefs and the loaded scene are the shared state behind each expectation.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/prefs.hpp"
#include "lang/language_manager.hpp"
#include "support/engine_fixture.hpp"

namespace qm {
namespace {

using LM = LanguageManager;

class LanguageManagerTest : public test::EngineFixture {
  protected:
    // A scene holding nothing but its name: the getters look only at the stored code and the
    // active scene's name.
    void enter(const std::string& sceneName, const std::string& stored) {
        // An empty code stands for a language never chosen: the key is removed, not set to an
        // empty string.
        if (stored.empty())
            engine().prefs().deleteKey("gamelang");
        else
            engine().prefs().setString("gamelang", stored);
        // The name is pasted into the JSON unescaped, so it must not contain quotes or
        // backslashes.
        loadSceneJson(R"({"name": ")" + sceneName + R"(", "root": {"name": ")" + sceneName +
                      R"("}})");
    }
};

struct GroupCase {
    const char* stored;
    const char* scene;
    // group A: getLevel(12), getHane(); group B: getDay(3), getAcik()
    const char* level;
    const char* hane;
    const char* day;
    const char* acik;
};

// Group A follows the stored code; group B the content language, which only the Dutch scene
// turns Dutch and which lets "EN", "ES", "DE" win even there.
const GroupCase kGroupCases[] = {
    {"", "Main", "Seviye 12", "HANE", "3. Gün", "AÇIK"},
    {"TR", "Main", "Seviye 12", "HANE", "3. Gün", "AÇIK"},
    {"EN", "Main", "Level 12", "HOUSE", "Day 3", "ON"},
    {"ES", "Main", "Nivel 12", "CASA", "Día 3", "ENCENDIDO"},
    {"DE", "Main", "Stufe 12", "HAUS", "Tag 3", "EIN"},
    {"RU", "Main", "Уровень 12", "LEVEL", "День 3", "ОТКРЫТО"},
    {"DU", "Main", "Niveau 12", "Huis", "3. Gün", "AÇIK"},
    {"fr", "Main", "Seviye 12", "HANE", "3. Gün", "AÇIK"},
    {"", "MainDU", "Seviye 12", "HANE", "DAG 3", "AAN"},
    {"TR", "MainDU", "Seviye 12", "HANE", "DAG 3", "AAN"},
    {"EN", "MainDU", "Level 12", "HOUSE", "Day 3", "ON"},
    {"ES", "MainDU", "Nivel 12", "CASA", "Día 3", "ENCENDIDO"},
    {"DE", "MainDU", "Stufe 12", "HAUS", "Tag 3", "EIN"},
    {"RU", "MainDU", "Уровень 12", "LEVEL", "DAG 3", "AAN"},
    {"DU", "MainDU", "Niveau 12", "Huis", "DAG 3", "AAN"},
    {"du", "MainDU", "Seviye 12", "HANE", "DAG 3", "AAN"},
};

// Two rows show the split. Stored "DU" in "Main" gives "Niveau 12" from group A but "3. Gün" from
// group B, as the content there is Turkish. Stored "RU" in "MainDU" gives "Уровень 12" and "DAG
// 3". Codes are matched exactly: "fr" is unknown and "du" is not "DU", so both get Turkish from
// group A.
TEST_F(LanguageManagerTest, GroupsFollowStoredCodeAndContentLanguage) {
    for (const GroupCase& c : kGroupCases) {
        SCOPED_TRACE(std::string("stored '") + c.stored + "' in " + c.scene);
        enter(c.scene, c.stored);
        EXPECT_EQ(LM::getLevel(12), c.level);
        EXPECT_EQ(LM::getHane(), c.hane);
        EXPECT_EQ(LM::getDay(3), c.day);
        EXPECT_EQ(LM::getAcik(), c.acik);
    }
}

TEST_F(LanguageManagerTest, ReadsTheStoredCodeAtEachCall) {
    // The scene is entered once and just the pref changes afterwards, so a getter that kept its
    // language from the first call would fail here. Without a stored code the answer is Turkish.
    enter("Main", "EN");
    EXPECT_EQ(LM::getTamam(), "OK");
    engine().prefs().setString("gamelang", "ES");
    EXPECT_EQ(LM::getTamam(), "¡Vale!");
    engine().prefs().deleteKey("gamelang");
    EXPECT_EQ(LM::getTamam(), "TAMAM");
}

struct HouseCase {
    const char* stored;
    const char* hanesi;
    const char* kutuphanesi;
};

TEST_F(LanguageManagerTest, HouseAndLibraryTitles) {
    // Spacing is the game's own: the English house and German library keep a trailing blank.
    const HouseCase cases[] = {
        {"TR", "Çaylaklar Hanesi", "Akıl Kütüphanesi"},
        {"EN", "Newbies' House ", "Mind Library"},
        {"ES", "Casa de Novatos", "Casa de Mente"},
        {"DE", "Einsteigerhaus", "Gedankenbibliothek "},
        {"RU", "Дом Новичков", "Библиотека Разума"},
        {"DU", "Nieuwkomers huis", "Geest Bibliotheek"},
    };
    // Matched to cases by index, so both tables must keep the same order and length. The Russian
    // entries are already whole titles and must come back unchanged, while the other languages add
    // their own word to the name.
    const char* names[][2] = {{"Çaylaklar", "Akıl"},
                              {"Newbies", "Mind"},
                              {"Novatos", "Mente"},
                              {"Einsteiger", "Gedanken"},
                              {"Дом Новичков", "Библиотека Разума"},
                              {"Nieuwkomers", "Geest"}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].stored);
        // In "Main" a stored "DU" would get the Turkish decoration, so the Dutch row needs the
        // Dutch scene.
        enter(std::string(cases[i].stored) == "DU" ? "MainDU" : "Main", cases[i].stored);
        EXPECT_EQ(LM::getHanesi(names[i][0]), cases[i].hanesi);
        EXPECT_EQ(LM::getKutuphanesi(names[i][1]), cases[i].kutuphanesi);
    }
    // The house's name comes from the content, so its decoration follows the content language:
    // a stored "DU" in the standard scene plays Turkish houses, a stored "TR" in the Dutch scene
    // Dutch ones, and a title never mixes two languages. An empty name keeps the decoration.
    enter("Main", "DU");
    // The suffix brings its own leading blank, which is still there when the name is empty.
    EXPECT_EQ(LM::getHanesi(""), " Hanesi");
    enter("MainDU", "TR");
    EXPECT_EQ(LM::getHanesi("Woordliefhebbers"), "Woordliefhebbers huis");
    EXPECT_EQ(LM::getKutuphanesi("Geest"), "Geest Bibliotheek");
}

// Values below 2, zero and negative ones included, share one text for a short wait; from 2 on the
// text names the hours. The Turkish and Dutch checks use 1 and a larger number to reach both
// branches.
TEST_F(LanguageManagerTest, GiftInfoDescriptionSwitchesAtTwoHours) {
    enter("Main", "EN");
    EXPECT_EQ(LM::getGiftInfoDesc(-3), "You can get your reward in couple of minutes!");
    EXPECT_EQ(LM::getGiftInfoDesc(0), "You can get your reward in couple of minutes!");
    EXPECT_EQ(LM::getGiftInfoDesc(1), "You can get your reward in couple of minutes!");
    EXPECT_EQ(LM::getGiftInfoDesc(2), "You can get your reward around 2 hours");
    EXPECT_EQ(LM::getGiftInfoDesc(23), "You can get your reward around 23 hours");
    enter("Main", "");
    EXPECT_EQ(LM::getGiftInfoDesc(1), "Ödülünüzü 1 saatten az bir süre sonra alabilirsiniz!");
    EXPECT_EQ(LM::getGiftInfoDesc(5), "Ödülünüzü yaklaşık 5 saat içinde alabilirsiniz!");
    enter("MainDU", "");
    EXPECT_EQ(LM::getGiftInfoDesc(1), "Over een paar minuten kun je je beloning ophalen!");
    EXPECT_EQ(LM::getGiftInfoDesc(4), "Over ongeveer 4 uur kun je je beloning ophalen!");
}

// The strings are compared down to the last blank: German has none after "gesendet!" and two after
// "Fehlgeschlagen!", and one Turkish text ends in a blank. The number's place also varies by
// language: "2. GÜN HEDIYEN" but "PREMIO DE DÍA 7".
TEST_F(LanguageManagerTest, TextsKeepTheirOwnSpacingAndPunctuation) {
    enter("Main", "DE");
    EXPECT_EQ(LM::getCokMesaj(),
              "Sie haben zu viele Nachrichten gesendet!Bitte versuchen Sie es später noch einmal");
    EXPECT_EQ(LM::getKayitYapilamadi(),
              "Fehlgeschlagen!  Bitte versuchen Sie es später noch einmal");
    EXPECT_EQ(LM::getTamam(), "OK");
    enter("Main", "TR");
    EXPECT_EQ(LM::getFikirlerinCokOnemli(),
              "Uygulama ile ilgili fikirlerin bizim için çok önemli! ");
    EXPECT_EQ(LM::getYarinBuradaOlacak(4), "4. Gün bulmacası yarın burada olacak!");
    EXPECT_EQ(LM::getGunHediyen(2), "2. GÜN HEDIYEN");
    EXPECT_EQ(LM::getXSoru(10), "10 Soru");
    enter("Main", "RU");
    EXPECT_EQ(LM::getXSoru(10), "10.Врс");
    EXPECT_EQ(LM::getKacinciGun(3), "Награда 3-го дня");
    EXPECT_EQ(LM::getHanesi("Дом Мастеров"), "Дом Мастеров");
    EXPECT_EQ(LM::getTamam(), "OK");
    enter("Main", "ES");
    EXPECT_EQ(LM::getGunHediyen(7), "PREMIO DE DÍA 7");
    EXPECT_EQ(LM::getArkaArkaya(5),
              "¡Conseguirás el premio si contestes 5 preguntas sucesivamente!");
}

// The two getters are first compared with each other, not with fixed texts, so a reworded
// translation passes as long as both change together. Dutch is reached through "MainDU", where a
// stored "TR" gives Dutch here.
TEST_F(LanguageManagerTest, SaveAndLoadFailuresDifferOnlyInTurkish) {
    for (const char* code : {"EN", "ES", "DE", "RU"}) {
        SCOPED_TRACE(code);
        enter("Main", code);
        EXPECT_EQ(LM::getKayitYapilamadi(), LM::getYuklenemedi());
    }
    enter("MainDU", "TR");
    EXPECT_EQ(LM::getKayitYapilamadi(), LM::getYuklenemedi());
    enter("Main", "TR");
    EXPECT_EQ(LM::getKayitYapilamadi(), "Kayıt yapılamadı. Lütfen tekrar dene!");
    EXPECT_EQ(LM::getYuklenemedi(), "Yüklenemedi. Lütfen tekrar dene!");
}

// Digits come without grouping, so 1234567 has no separators, and zero and negative numbers pass
// through without being limited.
TEST_F(LanguageManagerTest, NumbersArePlainDigits) {
    enter("Main", "EN");
    EXPECT_EQ(LM::getLevel(1234567), "Level 1234567");
    EXPECT_EQ(LM::getDay(0), "Day 0");
    EXPECT_EQ(LM::getLevel(-5), "Level -5");
}

// The Dutch column has a text for every getter, also where the other columns gave us none.
TEST_F(LanguageManagerTest, DutchHasEveryText) {
    enter("MainDU", "DU");
    // getGiftInfoDesc() appears with 1 and 3 to cover both its short-wait text and the one that
    // names the hours.
    const std::string dutch[] = {LM::getDailyPuzzle(),       LM::getDailyPuzzleForButton(),
                                 LM::getOduluAl(),           LM::getOdulunHazirTitle(),
                                 LM::getOdulunHazirDesc(),   LM::getOdulunKaciyorTitle(),
                                 LM::getOdulunKaciyorDesc(), LM::getWord(),
                                 LM::getGiftInfoTitle(),     LM::getGiftInfoDesc(1),
                                 LM::getGiftInfoDesc(3)};
    for (const std::string& text : dutch) EXPECT_FALSE(text.empty());
    EXPECT_EQ(LM::getDailyPuzzle(), "DAGELIJKSE PUZZEL");
    EXPECT_EQ(LM::getWord(), "WOORDEN");
    EXPECT_EQ(LM::getOdulunKaciyorTitle(), "Schiet op!");
    EXPECT_NE(LM::getGiftInfoDesc(3).find('3'), std::string::npos);
}

}  // namespace
}  // namespace qm
