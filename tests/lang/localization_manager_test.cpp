/*
 * Loads scenes holding a LocalizationManager and checks which texts, logos and heads groups it
 * leaves showing for a stored language. Data runs from the "gamelang" pref and the scene's name
 * through the manager, which works when the scene starts, to labels and groups that the tests look
 * up by name. The first tests use a hand-built scene with marked texts; the later ones put the
 * shipped panel files together to check that the manager's fields find their own labels. The pref
 * must be stored before the scene is loaded.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/label.hpp"
#include "game/global_manager.hpp"
#include "lang/localization_manager.hpp"
#include "lang/register_localization_components.hpp"
#include "support/engine_fixture.hpp"

namespace qm {
namespace {

// A scene with the localization manager and a handful of labels, groups and logos laid out
// with their scene texts.
std::string smallScene(const std::string& name) {
    auto label = [](const char* n, const char* text) {
        return nlohmann::json{{"name", n}, {"components", {{{"type", "Label"}, {"text", text}}}}};
    };
    nlohmann::json children = nlohmann::json::array({
        {{"name", "controller"}, {"components", {{{"type", "LocalizationManager"}}}}},
        label("backToMenuText", "ANA MENÜYE DÖN?"),
        label("izle", "laid-out izle"),
        label("savedText", "laid-out savedText"),
        label("adNotLoaded", "laid-out ad"),
        label("buttonTamam", "TAMAM"),
        label("rateText", "laid-out rate"),
        label("lang", "??"),
        label("sonrakihaneye", "Sonraki haneye"),
        {{"name", "mainLogo"}, {"active", false}},
        {{"name", "loadingLogo"}, {"active", false}},
        {{"name", "mainLogoEn"}},
        {{"name", "loadingLogoEn"}},
        {{"name", "headsTr"}, {"active", false}},
        {{"name", "headsEn"}},
        {{"name", "headsDe"}},
        {{"name", "headsRu"}},
        {{"name", "headsEs"}},
    });
    nlohmann::json doc{{"name", name}, {"root", {{"name", name}, {"children", children}}}};
    return doc.dump();
}

class LocalizationManagerTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        // The base class comes first, since it brings up the engine. The registration must precede
        // the first scene load, or the loader would not know the type "LocalizationManager".
        EngineFixture::SetUp();
        registerLocalizationComponents();
    }
    void TearDown() override {
        // The instance pointer is global and outlives a test. One test points it at a controller
        // on its own stack, which is gone by now, so it is cleared before the next test begins.
        GlobalManager::instance = nullptr;
        EngineFixture::TearDown();
    }

    // Can be called repeatedly in one test: each call loads a new scene with the laid-out texts
    // back in place, so no label carries over from the language before. settle() gives the manager
    // its start before a test looks.
    void start(const std::string& sceneName, const std::string& stored) {
        if (stored.empty())
            engine().prefs().deleteKey("gamelang");
        else
            engine().prefs().setString("gamelang", stored);
        loadSceneJson(smallScene(sceneName));
        settle();
    }
    std::string text(const std::string& name) {
        SceneObject* o = find("@" + name);
        Label* l = o ? o->getComponent<Label>() : nullptr;
        return l ? l->text() : "<missing " + name + ">";
    }
    bool active(const std::string& name) {
        SceneObject* o = find("@" + name);
        return o && o->activeSelf();
    }
    // The one heads group shown, or "" when none or several are.
    std::string shownHeads() {
        // The first visible group puts its name in the string and a further one adds a "+". With
        // headsTr and headsEn both shown the result is "headsTr+", which contains a plus and is
        // returned as "". An expected name therefore proves that exactly one group is visible.
        std::string shown;
        for (const char* h : {"headsTr", "headsEn", "headsDe", "headsRu", "headsEs"})
            if (active(h)) shown += shown.empty() ? h : "+";
        return shown.find('+') == std::string::npos ? shown : "";
    }
};

struct ScreenCase {
    const char* stored;
    const char* scene;
    const char* code;
    const char* heads;
    bool turkishLogos;
    const char* backToMenu;
};

// The third column is the language shown, which can differ from the one stored. In "Main" an
// unknown "xx" falls back to Turkish. In "MainDU" the rows with "EN" and "DE" keep their language,
// while "TR", "DU" and "RU" come out Dutch.
const ScreenCase kScreenCases[] = {
    {"", "Main", "TR", "headsTr", true, "ANA MENÜYE DÖN?"},
    {"TR", "Main", "TR", "headsTr", true, "ANA MENÜYE DÖN?"},
    {"EN", "Main", "EN", "headsEn", false, "RETURN TO MAIN MENU?"},
    {"ES", "Main", "ES", "headsEs", false, "¿VOLVER AL MENÚ PRINCIPAL?"},
    {"DE", "Main", "DE", "headsDe", false, "ZUR HAUPTMENÜ ZURÜCK?"},
    {"RU", "Main", "RU", "headsRu", false, "ВЕРНУТЬСЯ В ГЛАВНОЕ МЕНЮ?"},
    // The standard edition shows a stored "DU" in Turkish.
    {"DU", "Main", "TR", "headsTr", true, "ANA MENÜYE DÖN?"},
    {"xx", "Main", "TR", "headsTr", true, "ANA MENÜYE DÖN?"},
    // The Dutch edition shows Dutch where it would show Turkish, with the non-Turkish logo.
    {"TR", "MainDU", "DU", "headsEn", false, "TERUG NAAR HET HOOFDMENU?"},
    {"DU", "MainDU", "DU", "headsEn", false, "TERUG NAAR HET HOOFDMENU?"},
    {"RU", "MainDU", "DU", "headsEn", false, "TERUG NAAR HET HOOFDMENU?"},
    {"EN", "MainDU", "EN", "headsEn", false, "RETURN TO MAIN MENU?"},
    {"DE", "MainDU", "DE", "headsDe", false, "ZUR HAUPTMENÜ ZURÜCK?"},
};

TEST_F(LocalizationManagerTest, LabelsLogosAndHeadsFollowTheLanguage) {
    for (const ScreenCase& c : kScreenCases) {
        SCOPED_TRACE(std::string("stored '") + c.stored + "' in " + c.scene);
        start(c.scene, c.stored);
        EXPECT_EQ(text("backToMenuText"), c.backToMenu);
        EXPECT_EQ(text("lang"), c.code);
        EXPECT_EQ(shownHeads(), c.heads);
        EXPECT_EQ(active("mainLogo"), c.turkishLogos);
        EXPECT_EQ(active("loadingLogo"), c.turkishLogos);
        // Each logo has a non-Turkish twin that must be in the opposite state, so that one of the
        // pair shows and never both.
        EXPECT_EQ(active("mainLogoEn"), !c.turkishLogos);
        EXPECT_EQ(active("loadingLogoEn"), !c.turkishLogos);
    }
}

TEST_F(LocalizationManagerTest, BlankCellsKeepTheLaidOutText) {
    // English has no text for these two labels, so the manager must leave them alone; writing the
    // empty cell would blank them.
    start("Main", "EN");
    EXPECT_EQ(text("izle"), "laid-out izle");
    EXPECT_EQ(text("savedText"), "laid-out savedText");
    start("Main", "RU");
    EXPECT_EQ(text("izle"), "laid-out izle");
    // Turkish has both texts, which shows that the labels are found and that the unchanged ones
    // above were not just a failed lookup.
    start("Main", "TR");
    EXPECT_EQ(text("izle"), "İZLE");
    EXPECT_EQ(text("savedText"),
              "Kaldığınız yeri kaybetmemek için lütfen yükleme bilgilerinizi unutmayın");
}

TEST_F(LocalizationManagerTest, ComposedAndSpecialTexts) {
    start("Main", "EN");
    EXPECT_EQ(text("adNotLoaded"), "Ad has not loaded yet!\nCould you try again in a moment?");
    EXPECT_EQ(text("rateText"),
              "We're working hard to make you happy! Could you support us on Play Store to help "
              "us improve our game?");
    EXPECT_EQ(text("sonrakihaneye"), "For the next house");
    start("Main", "TR");
    // A real line break, and the Turkish text's own trailing blank.
    EXPECT_EQ(text("adNotLoaded"), "Reklam henüz yüklenmedi!\nBiraz sonra tekrar dener misin ? ");
    EXPECT_EQ(text("rateText"),
              "Sizleri mutlu etmek için çok çalışıyoruz! Oyunumuzu geliştirebilmemiz için bizi "
              "Play Store'da destekler misin?");
    start("Main", "RU");
    EXPECT_EQ(text("buttonTamam"), "\u041E\u041A");  // Cyrillic, not Latin "OK"
}

TEST_F(LocalizationManagerTest, HandsTheShownHeadsToTheController) {
    GlobalManager controller;
    // Set before start(), because the manager hands over the heads while the scene starts. The
    // controller lives on the stack and is not part of the loaded scene.
    GlobalManager::instance = &controller;
    start("Main", "DE");
    EXPECT_EQ(controller.endOfSetHeads, find("@headsDe"));
    start("Main", "DU");
    // The second scene has its own objects, so the pointer handed over before must have been
    // replaced. A stored "DU" in "Main" shows Turkish, hence headsTr.
    EXPECT_EQ(controller.endOfSetHeads, find("@headsTr"));
}

TEST_F(LocalizationManagerTest, SceneWithoutItsLabelsStillStarts) {
    engine().prefs().setString("gamelang", "EN");
    loadSceneJson(R"({"name": "Main", "root": {"name": "Main", "children": [
        {"name": "controller", "components": [{"type": "LocalizationManager"}]}]}})");
    settle();
    auto* lm = find("controller")->getComponent<LocalizationManager>();
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->izle, nullptr);
    lm->localizeAll();  // again, by hand: nothing to set, nothing breaks
}

// The panels of the main scene as shipped, put together in one scene.
class LocalizedPanelsTest : public LocalizationManagerTest {
  protected:
    // Assembles a scene from the shipped panel files with the manager beside them. The panels come
    // in as includes, so the real files are tested and not copies of them.
    void startPanels(const std::string& sceneName, const std::string& stored) {
        engine().prefs().setString("gamelang", stored);
        nlohmann::json children = nlohmann::json::array(
            {{{"name", "controller"}, {"components", {{{"type", "LocalizationManager"}}}}}});
        for (const char* f : kPanelFiles)
            children.push_back({{"include", std::string("main/") + f}});
        nlohmann::json doc{{"name", sceneName},
                           {"lenientHandlers", true},
                           {"templateFiles", nlohmann::json::array({"styles/theme.json"})},
                           {"root", {{"name", sceneName}, {"children", children}}}};
        SceneLoadError error;
        // Called directly instead of through loadSceneJson(), which makes the error text available
        // for the message below. The document exists in memory only; the path given with it lies
        // in the scenes folder.
        auto built = SceneLoader::loadJson(engine(), doc,
                                           engine().assetPath("scenes/LangPanels.json"), error);
        ASSERT_TRUE(built) << error.text();
        engine().scenes().activate(std::move(built));
        settle();
        // Looked up again after each load, since the component belongs to the scene just activated
        // and an older pointer would refer to the one before.
        lm = find("controller")->getComponent<LocalizationManager>();
        ASSERT_NE(lm, nullptr);
    }

    // The panels whose labels these tests can see. A label that sits in another panel file is not
    // found here until that file is listed.
    static constexpr const char* kPanelFiles[] = {
        "quit_panel.json",          "quit_panel_main.json",     "save_panel.json",
        "rate_us_panel.json",       "settings_panel.json",      "language_panel.json",
        "nick_area.json",           "scoreboard_area.json",     "ad_not_loaded_panel.json",
        "ask_friend_info_box.json", "diamond_earn_panel.json",  "diamond_area_ads.json",
        "end_of_set_panel.json",    "hane_finish_area.json",    "hane_finish_area2.json",
        "hane_finish_area3.json",   "finish_panel.json",        "main_logo.json",
        "loading_logos.json",       "daily_puzzle_screen.json", "collection_screen.json"};

    LocalizationManager* lm = nullptr;
};

TEST_F(LocalizedPanelsTest, EveryPanelLabelIsFoundAndFilled) {
    // Two scenes times six codes make twelve loads. That covers the fallbacks too, such as "DU" in
    // "Main" and "RU" in "MainDU".
    for (const char* scene : {"Main", "MainDU"}) {
        for (const char* code : {"TR", "EN", "ES", "DE", "RU", "DU"}) {
            SCOPED_TRACE(std::string(code) + " in " + scene);
            startPanels(scene, code);
            // Labels that sit on screens the panels do not hold (main menu, play screen,
            // loading panel, house map) are left out here.
            Label* labels[] = {lm->sonrakiHaneye,
                               lm->soruKaldi,
                               lm->elmasKazandin,
                               lm->topla,
                               lm->odulseniBekliyor,
                               lm->backToMenuText,
                               lm->exitText,
                               lm->backToMenuYes,
                               lm->exitYes,
                               lm->backToMenuNo,
                               lm->exitNo,
                               lm->siralama,
                               lm->dilSecimi,
                               lm->ayarlar,
                               lm->kullanimSartlari,
                               lm->gizlilikPolitikasi,
                               lm->nick,
                               lm->nickGonder,
                               lm->nickAlert,
                               lm->nickPlaceHolder,
                               lm->haftalik,
                               lm->genel,
                               lm->puantablosu,
                               lm->adNotLoaded,
                               lm->arkadasinaSorText,
                               lm->sor,
                               lm->izle,
                               lm->titleGunlukBulmacaText,
                               lm->titleKoleksiyon,
                               lm->buttonKoleksiyon,
                               lm->buttonOyna,
                               lm->buttonTamam,
                               lm->lang,
                               lm->enteranceTitle,
                               lm->enteranceText,
                               lm->oyunumuKaydet,
                               lm->kaydet,
                               lm->kayitliOyunuYukle,
                               lm->alert,
                               lm->loadAlert,
                               lm->saveText,
                               lm->oyunuYukle,
                               lm->passwordPlaceHolder,
                               lm->loadText,
                               lm->savedText,
                               lm->savedPass,
                               lm->haneEndTebrikler,
                               lm->haneEndTebrikler2,
                               lm->haneEndTamamlandi,
                               lm->haneEndHanesi,
                               lm->yenikutuphane,
                               lm->kutuphaneHanesi,
                               lm->gameFinishTebrikler,
                               lm->allPuzzlesSolved,
                               lm->newPuzzlesComingSoon,
                               lm->siralamalariniyukselt,
                               lm->gamefinishdevam,
                               lm->araEkranDevam,
                               lm->rateText,
                               lm->rateTitle,
                               lm->rateYes,
                               lm->rateLater};
            for (size_t i = 0; i < std::size(labels); ++i) {
                // Asserted, since the next check uses the pointer. A null field has no path to
                // print, so the message gives its index in the list above, counted from zero.
                ASSERT_NE(labels[i], nullptr) << "label #" << i;
                // Not empty rather than translated: a language without a text, such as English for
                // izle, keeps what the panel file lays out, and that must not be blank.
                EXPECT_FALSE(labels[i]->text().empty()) << labels[i]->object().path();
            }
            // Checked for being found and not for being visible, which depends on the language.
            for (SceneObject* group :
                 {lm->mainLogo, lm->loadingLogo, lm->mainLogoEn, lm->loadingLogoEn, lm->headsTr,
                  lm->headsEn, lm->headsDe, lm->headsRu, lm->headsEs})
                EXPECT_NE(group, nullptr);
        }
    }
}

TEST_F(LocalizedPanelsTest, SharedNamesFindTheirOwnPanel) {
    startPanels("Main", "EN");
    // Three panels hold an "alert" and a "kaydet": each field finds the one of its own panel.
    EXPECT_EQ(lm->alert, find("@savePanel/Image/kaydetarea/alert")->getComponent<Label>());
    EXPECT_EQ(lm->loadAlert, find("@savePanel/Image/yuklearea/alert")->getComponent<Label>());
    EXPECT_EQ(lm->nickAlert, find("@nickArea/alert")->getComponent<Label>());
    EXPECT_EQ(lm->kaydet, find("@savePanel/Image/kaydetarea/kaydet")->getComponent<Label>());
    EXPECT_EQ(lm->kaydet->text(), "SAVE MY GAME");
    EXPECT_EQ(lm->oyunuYukle->text(), "LOAD GAME");
    EXPECT_EQ(lm->nickGonder->text(), "ENTER");
    // The object's name is all lower case while the field's is not, so a lookup has to use the
    // object's spelling.
    EXPECT_EQ(lm->sonrakiHaneye->object().name(), "sonrakihaneye");
    EXPECT_EQ(lm->soruKaldi->text(), "words left");
}

TEST_F(LocalizedPanelsTest, PanelsStartHidden) {
    startPanels("Main", "TR");
    // Checked after the manager has run, so it also shows that filling in the texts opens none of
    // these panels.
    for (const char* panel :
         {"quitpanel", "quitpanelMain", "savePanel", "rateUsPanel", "settings", "language",
          "nickArea", "scoreboardArea", "adNotLoadedPanel", "askFriendInfoBox", "diamondEarnPanel",
          "diamondAreaADS", "endOfSetPanel", "haneFinishArea", "haneFinishArea2", "haneFinishArea3",
          "finishPanel", "dailyPuzzleScreen", "koleksiyonScreen"}) {
        SceneObject* o = find("@" + std::string(panel));
        ASSERT_NE(o, nullptr) << panel;
        EXPECT_FALSE(o->activeSelf()) << panel;
    }
    // In Turkish the main logo must be visible as soon as the scene has started, parents included.
    EXPECT_TRUE(find("@mainLogo")->activeInHierarchy());
}

}  // namespace
}  // namespace qm
