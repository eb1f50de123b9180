// Every screen and panel of the main scene, opened in each language with the shipped content:
// the fixed labels show their language's words, and every label that shows fits its box and
// lies on the screen. A fault names the language, the object's path, the text and the sizes, so
// whoever owns that scene file can fix it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/label.hpp"
#include "game/global_manager.hpp"
#include "game/question_base.hpp"
#include "lang/language_manager.hpp"
#include "lang/localization_manager.hpp"
#include "persistence/perm_data.hpp"
#include "screens/label_check.hpp"
#include "screens/screen_texts.hpp"
#include "services/analytics/recording_analytics.hpp"
#include "services/remote_config/fake_remote_config.hpp"
#include "services/services.hpp"
#include "support/engine_fixture.hpp"
#include "support/game_fixture.hpp"

namespace qm {
namespace {

using LM = LocalizationManager;

struct Edition {
    const char* name;    // as the faults name it
    const char* stored;  // "gamelang"
    const char* scene;
    size_t column;  // in the word tables
};

const Edition kEditions[] = {
    {"TR", "TR", "Main", 0}, {"EN", "EN", "Main", 1}, {"ES", "ES", "Main", 2},
    {"DE", "DE", "Main", 3}, {"RU", "RU", "Main", 4}, {"DU", "DU", "MainDU", 5},
};

void PrintTo(const Edition& e, std::ostream* os) {
    *os << e.name;
}

// Every label the localization manager sets.
#define QM_FIELD(f) \
    { #f, &LM::f }
const std::pair<const char*, Label * LM::*> kFields[] = {
    QM_FIELD(sonrakiHaneye),
    QM_FIELD(soruKaldi),
    QM_FIELD(elmasKazandin),
    QM_FIELD(topla),
    QM_FIELD(odulseniBekliyor),
    QM_FIELD(backToMenuText),
    QM_FIELD(exitText),
    QM_FIELD(backToMenuYes),
    QM_FIELD(exitYes),
    QM_FIELD(backToMenuNo),
    QM_FIELD(exitNo),
    QM_FIELD(siralama),
    QM_FIELD(dilSecimi),
    QM_FIELD(ayarlar),
    QM_FIELD(sesler),
    QM_FIELD(haneler),
    QM_FIELD(kullanimSartlari),
    QM_FIELD(gizlilikPolitikasi),
    QM_FIELD(nick),
    QM_FIELD(nickGonder),
    QM_FIELD(nickAlert),
    QM_FIELD(nickPlaceHolder),
    QM_FIELD(haftalik),
    QM_FIELD(genel),
    QM_FIELD(puantablosu),
    QM_FIELD(adNotLoaded),
    QM_FIELD(loadingText),
    QM_FIELD(arkadasinaSorText),
    QM_FIELD(sor),
    QM_FIELD(sonrakiLevel),
    QM_FIELD(izle),
    QM_FIELD(mainGunlukBulmacaText),
    QM_FIELD(titleGunlukBulmacaText),
    QM_FIELD(titleKoleksiyon),
    QM_FIELD(buttonKoleksiyon),
    QM_FIELD(buttonOyna),
    QM_FIELD(buttonTamam),
    QM_FIELD(lang),
    QM_FIELD(enteranceTitle),
    QM_FIELD(enteranceText),
    QM_FIELD(oyunumuKaydet),
    QM_FIELD(kaydet),
    QM_FIELD(kayitliOyunuYukle),
    QM_FIELD(alert),
    QM_FIELD(loadAlert),
    QM_FIELD(saveText),
    QM_FIELD(oyunuYukle),
    QM_FIELD(passwordPlaceHolder),
    QM_FIELD(loadText),
    QM_FIELD(savedText),
    QM_FIELD(savedPass),
    QM_FIELD(haneEndTebrikler),
    QM_FIELD(haneEndTebrikler2),
    QM_FIELD(haneEndTamamlandi),
    QM_FIELD(haneEndHanesi),
    QM_FIELD(yenikutuphane),
    QM_FIELD(kutuphaneHanesi),
    QM_FIELD(gameFinishTebrikler),
    QM_FIELD(allPuzzlesSolved),
    QM_FIELD(newPuzzlesComingSoon),
    QM_FIELD(siralamalariniyukselt),
    QM_FIELD(gamefinishdevam),
    QM_FIELD(araEkranDevam),
    QM_FIELD(rateText),
    QM_FIELD(rateTitle),
    QM_FIELD(rateYes),
    QM_FIELD(rateLater),
};
#undef QM_FIELD

// Screens over the main menu that are no children of "panels"; every child of "panels" and of
// "playPanels" is opened as well.
const char* const kMenuScreens[] = {"@dailyPuzzleScreen", "@koleksiyonScreen", "@loaderPanel"};

// Faults known today, left out of the checks until the scene files are fixed. Language "*"
// stands for all six; kind is "outside" (off the screen) or "overflow" (text too big for its box).
struct KnownFault {
    const char* lang;
    const char* path;
    const char* kind;
};
const std::vector<KnownFault> kKnownLayoutFaults = {};

bool known(const std::string& lang, const std::string& path, const std::string& kind) {
    return std::any_of(kKnownLayoutFaults.begin(), kKnownLayoutFaults.end(),
                       [&](const KnownFault& k) {
                           return (std::string(k.lang) == "*" || k.lang == lang) &&
                                  k.path == path && k.kind == kind;
                       });
}

struct Fault {
    std::string kind;  // "text", "unbound", "unseen", "outside", "overflow"
    std::string path;
    std::string line;  // the whole report
};

class ScreenLayoutTest : public test::GameFixture, public ::testing::WithParamInterface<Edition> {
  protected:
    const Edition& edition() const { return GetParam(); }

    // The edition's main scene past its start-up, on the main menu.
    void startUp() {
        engine().prefs().setString("gamelang", edition().stored);
        setEdition(std::string(edition().scene) == "MainDU");
        loadScene(edition().scene);
        settle();
        advance(4.1);
        gm = GlobalManager::instance;
        ASSERT_NE(gm, nullptr);
        SceneObject* controller = find("controller");
        lm = controller ? controller->getComponent<LM>() : nullptr;
        ASSERT_NE(lm, nullptr);
        for (auto& [field, member] : kFields)
            if (Label* l = lm->*member) fieldOf[l] = field;

        // The words are put on the labels at start-up, wherever they are.
        for (const test::ScreenText& t : test::kScreenTexts) {
            Label* l = label(t.field);
            if (!l)
                add("unbound", t.field, std::string("no label bound to ") + t.field);
            else
                checkWords(*l, t);
        }
    }

    // Opens every screen and panel in turn and records what is wrong in each.
    void surveyScreens() {
        view("main menu", scene().root());
        for (const char* path : kMenuScreens) open(path);
        if (SceneObject* panels = find("panels"))
            for (auto& p : panels->children()) open("panels/" + p->name());

        gm->startGame();
        settle();
        advance(1.5);
        view("play screen", scene().root());
        if (SceneObject* panels = find("playPanels"))
            for (auto& p : panels->children()) open("playPanels/" + p->name());

        // Labels inside a part of a panel that opens later (the save form behind the choice of
        // save or load, say): shown with that part, one at a time.
        for (auto& [field, member] : kFields) {
            Label* l = lm->*member;
            if (!l || seen.count(l)) continue;
            std::vector<SceneObject*> opened = openAround(*l);
            view(std::string("part with ") + field,
                 opened.empty() ? scene().root() : *opened.back());
            closeAgain(opened);
            if (!seen.count(l))
                add("unseen", l->object().path(),
                    std::string(field) + " at " + l->object().path() +
                        " never shows in any screen");
        }
    }

    // Texts that code puts on labels while the game runs, each tried where it shows: the
    // forms' messages, the sound state, every house's title on the play screen and the menu,
    // and every clue of the content in the question panel.
    void surveyRunTimeTexts() {
        using LMg = LanguageManager;
        const struct {
            const char* path;
            std::vector<std::string> texts;
        } places[] = {
            {"@nickArea/alert", {LMg::getTumAlanlariDoldur(), LMg::getProcessing()}},
            {"@savePanel/Image/kaydetarea/alert",
             {LMg::getTumAlanlariDoldur(), LMg::getKaydediliyor(), LMg::getZatenKayitli(),
              LMg::getKayitYapilamadi(), LMg::getCokFazlaHataliDeneme()}},
            {"@savePanel/Image/yuklearea/alert",
             {LMg::getTumAlanlariDoldur(), LMg::getYukleniyor(), LMg::getYanlisSifreEmail(),
              LMg::getYuklenemedi(), LMg::getCokFazlaHataliDeneme()}},
            {"@soundStateText", {LMg::getAcik(), LMg::getKapali()}},
        };
        for (const auto& place : places) {
            Label* l = labelAt(place.path);
            if (!l) {
                add("unbound", place.path, std::string("no label at ") + place.path);
                continue;
            }
            const std::string before = l->text();
            std::vector<SceneObject*> opened = openAround(*l);
            for (const std::string& t : place.texts) {
                l->setText(t);
                checkLabel(*l, "message");
            }
            l->setText(before);
            closeAgain(opened);
        }

        // Every house, the way the player reaches it.
        QuestionBase* store = gm->find<QuestionBase>();
        ASSERT_NE(store, nullptr);
        const int houses = store->getHaneCount();
        for (int h = 1; h <= houses; ++h) {
            gm->get<PermData>().currentLevelNo = h;
            gm->get<PermData>().currentQuestionIndex = 0;
            gm->startGame();
            settle();
            advance(1.5);
            if (gm->gameAreaCanvas)
                view("house " + std::to_string(h) + " play screen", *gm->gameAreaCanvas);
            gm->mainMenu();
            settle();
            advance(1.0);
            if (gm->mainmenuAreaCanvas)
                view("house " + std::to_string(h) + " menu", *gm->mainmenuAreaCanvas);
        }

        gm->startGame();
        settle();
        advance(1.5);
        Label* clue = labelAt("@questionText");
        ASSERT_NE(clue, nullptr);
        ASSERT_TRUE(clue->object().activeInHierarchy());
        for (int h = 1; h <= houses; ++h) {
            const int count = store->getQuestionCount(h);
            for (int i = 0; i < count; ++i) {
                clue->setText(store->getQuestion(h, i).question);
                checkLabel(*clue, "house " + std::to_string(h) + " clue " + std::to_string(i + 1));
            }
        }
    }

    Label* labelAt(const std::string& path) {
        SceneObject* o = find(path);
        return o ? o->getComponent<Label>() : nullptr;
    }

    // Shows the label with whatever hides it; returns what was opened, outermost last.
    std::vector<SceneObject*> openAround(Label& l) {
        std::vector<SceneObject*> opened;
        for (SceneObject* o = &l.object(); o; o = o->parent())
            if (!o->activeSelf()) opened.push_back(o);
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) (*it)->setActive(true);
        advance(0.5);
        return opened;
    }

    void closeAgain(const std::vector<SceneObject*>& opened) {
        for (SceneObject* o : opened) o->setActive(false);
        settle();
    }

    void open(const std::string& path) {
        SceneObject* o = find(path);
        if (!o) return;
        const bool was = o->activeSelf();
        o->setActive(true);
        advance(0.5);
        view(o->name(), *o);
        o->setActive(was);
        settle();
    }

    // Checks every label that shows under `root`.
    void view(const std::string& where, SceneObject& root) {
        for (Label* l : test::shownLabels(root)) {
            checkLabel(*l, where);
            if (auto f = fieldOf.find(l); f != fieldOf.end())
                for (const test::ScreenText& t : test::kScreenTexts)
                    if (f->second == t.field) checkWords(*l, t);
        }
    }

    void checkLabel(Label& l, const std::string& where) {
        if (!test::showsText(l)) return;
        seen.insert(&l);
        const std::string path = l.object().path();
        const std::string head =
            std::string(edition().name) + " " + path + " [" + where + "] \"" + l.text() + "\": ";
        for (auto& p : test::boundsProblems(l, scene().screenSize()))
            add("outside", path, head + p);
        for (auto& p : test::overflowProblems(l)) add("overflow", path, head + p);
    }

    void checkWords(Label& l, const test::ScreenText& t) {
        const char* want = t.words[edition().column];
        if (want && l.text() != want)
            add("text", l.object().path(),
                std::string(edition().name) + " " + t.field + " at " + l.object().path() +
                    " shows \"" + l.text() + "\", not \"" + want + "\"");
    }

    Label* label(const std::string& field) {
        for (auto& [name, member] : kFields)
            if (field == name) return lm->*member;
        return nullptr;
    }

    void add(const std::string& kind, const std::string& path, const std::string& line) {
        if (known(edition().name, path, kind)) return;
        if (std::none_of(faults.begin(), faults.end(),
                         [&](const Fault& f) { return f.line == line; }))
            faults.push_back({kind, path, line});
    }

    std::string report(std::initializer_list<const char*> kinds) const {
        std::string out;
        for (const Fault& f : faults)
            for (const char* k : kinds)
                if (f.kind == k) out += "\n  " + f.line;
        return out;
    }

    GlobalManager* gm = nullptr;
    LM* lm = nullptr;
    std::map<const Label*, std::string> fieldOf;
    std::set<const Label*> seen;
    std::vector<Fault> faults;
};

TEST_P(ScreenLayoutTest, FixedLabelsShowTheirLanguagesWords) {
    startUp();
    if (HasFatalFailure()) return;
    surveyScreens();
    if (HasFatalFailure()) return;
    EXPECT_EQ(report({"text", "unbound"}), "");
}

TEST_P(ScreenLayoutTest, EveryShownLabelFitsItsBoxAndLiesOnTheScreen) {
    startUp();
    if (HasFatalFailure()) return;
    surveyScreens();
    if (HasFatalFailure()) return;
    EXPECT_EQ(report({"outside", "overflow", "unseen"}), "");
}

TEST_P(ScreenLayoutTest, RunTimeTextsFitWhereTheyShow) {
    startUp();
    if (HasFatalFailure()) return;
    surveyRunTimeTexts();
    if (HasFatalFailure()) return;
    EXPECT_EQ(report({"outside", "overflow", "unbound"}), "");
}

INSTANTIATE_TEST_SUITE_P(Editions, ScreenLayoutTest, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<Edition>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
}  // namespace qm
