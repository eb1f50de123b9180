/*
 * Puts a question on screen: it picks the answer row and letter palette by the answer's length,
 * deals the shuffled letters onto the palette buttons, paints the answer boxes and writes the
 * house caption. readFields and awake come first, since they supply the scene objects and the
 * house names. initLevel then fetches the question, from the daily puzzle or the question store,
 * and sets currentAnswerArea and currentPalet, the row and palette that later repainting and
 * clearing work on. Captions are built from the game state at the moment of the call, so
 * setHaneText has to run again after the level changes.
 */
#include "game/level_manager.hpp"

#include <algorithm>
#include <array>

#include "daily/daily_puzzle_manager.hpp"
#include "engine/engine.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/text/utf8.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "game/global_manager.hpp"
#include "game/question.hpp"
#include "game/question_base.hpp"
#include "lang/language_manager.hpp"
#include "lang/language_rules.hpp"
#include "persistence/perm_data.hpp"

namespace qm {

namespace {

// Columns: TR, EN, ES, DE, RU.
using NameRow = std::array<const char*, 5>;

// Row order is the house order: house 1 reads the first row, because haneName subtracts one. A row
// left out would still compile, with null pointers at the end of the array that fillHaneNames
// would then turn into strings, so the row count has to match kHouseCount.
constexpr std::array<NameRow, LevelManager::kHouseCount> kHouseNames{{
    {"Başlangıç", "Beginners", "Principiantes", "Anfänger", "Дом Начинающих"},
    {"Çaylaklar", "Newbies", "Novatos", "Einsteiger", "Дом Новичков"},
    {"Amatörler", "Amateurs", "Aficionados", "Amateur", "Дом Студентов"},
    {"Stajyerler", "Interns", "Pasantes", "Praktikanten", "Дом Практикантов"},
    {"Kelime Severler", "Word Lovers", "Amantes de Palabras", "Wortliebhaber",
     "Дом Словесных Любителей"},
    {"Kıdemli Kelimeciler", "Word Veterans", "Veteranos de Palabras", "Wortveteranen",
     "Дом Старейшин"},
    {"Bulmacacılar", "Puzzlers", "Jugadores de Puzzles", "Rätsler", "Дом Знатоков"},
    {"Profesyoneller", "Professionals", "Profesionales", "Profi", "Дом Профессионалов"},
    {"Uzmanlar", "Experts", "Expertos", "Experten", "Дом Экспертов"},
    {"Bulmaca Müdavimleri", "Puzzle Regulars", "Habitúes de Puzzles", "Rätselstammgaste",
     "Дом Специалистов"},
    {"Kelime Profesörleri", "Word Professors", "Profesores de Palabras", "Wortprofessor",
     "Дом Профессоров"},
    {"Üstatlar", "Masters", "Maestros", "Meister", "Дом Мастеров"},
    {"Efsaneler", "Legends", "Legendarios", "Legenden", "Дом Легенд"},
    {"Dehalar", "Geniuses", "Genios", "Genie", "Дом Гениев"},
    {"Bilgeler", "Scholars", "Eruditos", "Gelehrten", "Дом Мудрых"},
    {"Kelime Savaşçıları", "Word Warriors", "Guerreros de Palabras", "Wortkrieger",
     "Дом Словесных Воинов"},
    {"Bulmaca Kahramanları", "Puzzle Heroes", "Héroes de Puzzles", "Rätselhelden",
     "Дом Героев Головоломок"},
    {"Bulmaca Efendileri", "Word Lords", "Maestros de Palabras", "Wortmeister",
     "Дом Властелина Головоломок"},
    {"Kelime Vezirleri", "Word Viziers", "Visires de Palabras", "Wortwesir",
     "Дом Словесных Визирей"},
    {"Kelimelerin Hükümdarları", "Word Emperors", "Imperios de Palabras", "Wortkaiser",
     "Дом Словесных Королей"},
}};

// Libraries continue the house numbering: house kHouseCount + 1 reads the first row here. The
// columns are those of NameRow, as in the table above.
constexpr std::array<NameRow, LevelManager::kLibraryCount> kLibraryNames{{
    {"Akıl", "Mind", "Mente", "Gedanken", "Библиотека Разума"},
    {"Zeka", "Brain", "Cerebro", "Gehirn", "Интеллектуальная Библиотека"},
    {"Mantık", "Logic", "Lógica", "Logik", "Логическая Библиотека"},
    {"Bilim", "Science", "Ciencia", "Wissenschaft", "Научная Библиотека"},
    {"Kültür", "Culture", "Cultura", "Kultur", "Культурная Библиотека"},
    {"Hayat", "Life", "Vida", "Leben", "Библиотека жизни"},
}};

// The Dutch edition's own names, for the players of the Dutch scene.
constexpr std::array<const char*, LevelManager::kHouseCount> kDutchHouseNames{
    "Beginners",        "Nieuwkomers",  "Amateurs",      "Stagiairs",    "Woordliefhebbers",
    "Woordveteranen",   "Puzzelaars",   "Professionals", "Experts",      "Vaste Puzzelaars",
    "Woordprofessoren", "Meesters",     "Legendes",      "Genieën",      "Geleerden",
    "Woordstrijders",   "Puzzelhelden", "Woordheren",    "Woordviziers", "Woordkeizers"};
// Same order as the rows of kLibraryNames, so that a level number means the same library in either
// scene.
constexpr std::array<const char*, LevelManager::kLibraryCount> kDutchLibraryNames{
    "Geest", "Brein", "Logica", "Wetenschap", "Cultuur", "Leven"};

// Only these four codes have names of their own; every other code reads the Turkish names.
size_t nameColumn(const std::string& code) {
    // The comparison is exact, so a lower-case "en" falls through to column 0. The numbers
    // returned must follow the column order of NameRow.
    if (code == "EN") return 1;
    if (code == "ES") return 2;
    if (code == "DE") return 3;
    if (code == "RU") return 4;
    return 0;
}

// Cuts text into one string per UTF-8 character, so that a letter of several bytes stays whole:
// "İL" is three bytes long and gives two entries.
std::vector<std::string> splitCharacters(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        // Called only to move pos past one character; the loop ends because pos grows on each
        // pass.
        utf8::next(text, pos);
        out.emplace_back(text.substr(start, pos - start));
    }
    return out;
}

// Gives null when any step on the way to the label is missing, which leaves the caller a single
// check to make.
Label* letterLabel(SceneObject* letter) {
    SceneObject* text = letter ? letter->findPath("button/Text") : nullptr;
    return text ? text->getComponent<Label>() : nullptr;
}

}  // namespace

void LevelManager::readFields(FieldReader& r) {
    r.ref("questionText", questionText);
    r.ref("haneText", haneText);
    r.ref("palet4", palet4);
    r.ref("palet5", palet5);
    r.ref("palet6", palet6);
    r.ref("palet7", palet7);
    r.ref("answerArea4", answerArea4);
    r.ref("answerArea5", answerArea5);
    r.ref("answerArea6", answerArea6);
    r.ref("answerArea7", answerArea7);
    r.ref("thePalet", thePalet, true);
    // The pictures and anchors belong to the house-change animation; a scene without them
    // still lays out questions.
    r.ref("haneImgOld", haneImgOld, true);
    r.ref("currentHaneImg", currentHaneImg, true);
    r.ref("haneImgNew", haneImgNew, true);
    r.ref("currentHaneImgContainer", currentHaneImgContainer, true);
    r.ref("haneImgCurrentPos", haneImgCurrentPos, true);
    r.ref("haneImgOldPos", haneImgOldPos, true);
    r.ref("haneImgNewPos", haneImgNewPos, true);
    // A picture list is either written out as paths or, by default, the children of the object
    // named after the list.
    if (r.has("haneList"))
        r.refList("haneList", haneList);
    else
        r.ref("haneList", haneListHolder_, true);
    // Exactly one of the two is read: a written list goes straight into haneList2, while a holder
    // is only remembered until awake collects its children.
    if (r.has("haneList2"))
        r.refList("haneList2", haneList2);
    else
        r.ref("haneList2", haneList2Holder_, true);
}

void LevelManager::awake() {
    auto takeChildren = [](SceneObject* holder, std::vector<SceneObject*>& out) {
        // A list already filled from the scene's fields wins over the holder's children.
        if (!holder || !out.empty()) return;
        // The holder keeps ownership of its children; the list has plain pointers, valid only as
        // long as those objects exist.
        for (const auto& child : holder->children()) out.push_back(child.get());
    };
    takeChildren(haneListHolder_, haneList);
    takeChildren(haneList2Holder_, haneList2);
    // The names are fixed here for the language stored at this moment. After a language change
    // fillHaneNames has to run again, followed by setHaneText for the labels.
    fillHaneNames(language_rules::storedCode(engine()), language_rules::sceneName(engine()));
}

void LevelManager::fillHaneNames(const std::string& storedCode, const std::string& sceneName) {
    // Emptying both lists first lets a repeated call replace the names; otherwise the new ones
    // would land behind the old and haneName would go on reading the old.
    haneNames.clear();
    haneNames2.clear();
    // The Dutch scene names its houses in Dutch, unless the player reads one of the languages
    // whose content it can also serve; the standard scene keeps the stored-code rule.
    if (language_rules::contentLanguage(storedCode, sceneName) == Lang::DU) {
        for (const char* n : kDutchHouseNames) haneNames.emplace_back(n);
        for (const char* n : kDutchLibraryNames) haneNames2.emplace_back(n);
        return;
    }
    const size_t col = nameColumn(storedCode);
    for (const auto& row : kHouseNames) haneNames.emplace_back(row[col]);
    for (const auto& row : kLibraryNames) haneNames2.emplace_back(row[col]);
}

PermData* LevelManager::findPermData() const {
    return scene().managers().find<PermData>();
}

QuestionBase* LevelManager::findQuestionBase() const {
    return scene().managers().find<QuestionBase>();
}

// The daily puzzle takes precedence over the store. Failure is reported by throwing
// QuestionLookupError, which initLevel turns into a logged error and a false result.
Question LevelManager::currentQuestion() {
    GlobalManager* gm = GlobalManager::instance;
    if (gm && gm->dailyActive()) {
        if (auto q = gm->get<DailyPuzzleManager>().getQuestion()) return *q;
        throw QuestionLookupError("the daily puzzle has no question at this position");
    }
    QuestionBase* store = findQuestionBase();
    if (!store) throw QuestionLookupError("no question store");
    // In random mode every layout draws a new question.
    return store->getCurrentQuestion(true);
}

// The cases have to cover kFirstPalette to kLastPalette, since initLevel walks that range. Other
// lengths give null, and so does a palette the scene did not supply.
SceneObject* LevelManager::paletFor(int letters) const {
    switch (letters) {
        case 4:
            return palet4;
        case 5:
            return palet5;
        case 6:
            return palet6;
        case 7:
            return palet7;
        default:
            return nullptr;
    }
}

SceneObject* LevelManager::answerAreaFor(int letters) const {
    switch (letters) {
        case 4:
            return answerArea4;
        case 5:
            return answerArea5;
        case 6:
            return answerArea6;
        case 7:
            return answerArea7;
        default:
            return nullptr;
    }
}

// Returns true only when each letter of the answer got a button. A false result can still leave
// changes behind, such as a new question text or a partly filled palette.
bool LevelManager::initLevel() {
    Question q;
    if (!logFailure("LevelManager: no question to lay out: ", [&] { q = currentQuestion(); }))
        return false;

    // Counts characters, not bytes: "ÇİLEK" has 7 bytes but needs the row for 5 letters.
    const int n = static_cast<int>(utf8::length(q.answer));
    if (n >= kFirstPalette && n <= kLastPalette) {
        for (int k = kFirstPalette; k <= kLastPalette; ++k) {
            // Going through all lengths, not just the new one, switches off the row and palette of
            // the previous question. For n = 5 only the five-letter pair ends up active.
            if (SceneObject* row = answerAreaFor(k)) row->setActive(k == n);
            if (SceneObject* pal = paletFor(k)) pal->setActive(k == n);
        }
        currentAnswerArea = answerAreaFor(n);
        currentPalet = paletFor(n);
    } else {
        // No row fits: the previous row and palette stay on screen.
        Log::error("LevelManager: the answer of question " + std::to_string(q.id) + " has " +
                   std::to_string(n) + " letters; only answers of " +
                   std::to_string(kFirstPalette) + " to " + std::to_string(kLastPalette) +
                   " letters can be laid out");
    }

    if (questionText) questionText->setText(q.question);

    // Null when no earlier question chose a palette, or when the scene has none for this length.
    if (!currentPalet) {
        Log::error("LevelManager: no palette for question " + std::to_string(q.id) +
                   "; its letters are not shown");
        return false;
    }
    return initPalet(currentPalet, q.answer);
}

// The letter at position i of the shuffled answer goes to child i of the palette, so the order of
// the children in the scene decides where each letter appears.
bool LevelManager::initPalet(SceneObject* palet, const std::string& answer) {
    if (!palet) return false;
    const std::vector<std::string> letters = splitCharacters(shuffle(answer));
    for (size_t i = 0; i < letters.size(); ++i) {
        // The position counts from zero here, while the log message below counts buttons from one.
        Label* label = letterLabel(palet->child(i));
        if (!label) {
            Log::error("LevelManager: palette '" + palet->name() + "' has no letter button " +
                       std::to_string(i + 1) + " for the " + std::to_string(letters.size()) +
                       "-letter answer; the remaining letters are left out");
            return false;
        }
        label->setText(letters[i]);
    }
    return true;
}

// Orders the letters by their draws, lowest first, with equal draws keeping the word's order.
// "KALEM" with draws 1, 0, 1, 0, 0 puts A, E, M before K, L and gives "AEMKL". The result depends
// on the arguments alone.
std::string LevelManager::splitByDraws(const std::string& text, const std::vector<int>& draws) {
    const std::vector<std::string> letters = splitCharacters(text);
    std::vector<size_t> order(letters.size());
    // Positions are sorted instead of the letters, because a draw belongs to a position and a word
    // may hold the same letter twice.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Positions beyond the end of draws count as 0, so a short list cannot be read past its end;
    // surplus draws are ignored.
    auto drawOf = [&](size_t i) { return i < draws.size() ? draws[i] : 0; };
    // The sort has to be stable: with so many ties, std::sort could arrange equal draws
    // differently from one library to another, and the same draws would no longer give the same
    // palette.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return drawOf(a) < drawOf(b); });
    std::string out;
    out.reserve(text.size());
    for (size_t i : order) out += letters[i];
    return out;
}

std::string LevelManager::shuffle(const std::string& text) {
    // Every draw goes through the engine's generator, so a seeded run lays out the same
    // palettes again.
    const size_t count = utf8::length(text);
    // One draw per character, not per byte, to match the positions splitByDraws works with. The
    // word can come back unchanged, for instance when all its draws are equal.
    std::vector<int> draws(count);
    for (int& d : draws) d = engine().randomInt(0, 1);
    return splitByDraws(text, draws);
}

namespace {
// Red and green alone do not tell the two apart for every eye: hinted boxes carry a mark.
void markHinted(SceneObject* box, bool hinted) {
    // A box without a "hintMark" child is left alone, so the mark is optional in a scene.
    if (SceneObject* mark = box ? box->findChild("hintMark") : nullptr) mark->setActive(hinted);
}
}  // namespace

// Shared by the three box states. The picture and the letter are handled separately: a box without
// an Image still gets its letter, and one without a label has already taken its colour when the
// warning is logged.
void LevelManager::paintBox(SceneObject* box, int r, int g, int b, bool showLabel,
                            const std::string& text, const std::string& pattern, bool lightLetter) {
    if (!box) {
        Log::warn("LevelManager: no answer box to paint");
        return;
    }
    if (auto* img = box->getComponent<Image>()) {
        img->setColor(Color::rgb(r, g, b));
        img->setSprite(pattern);
    }
    // The letter label must be the box's first child. A mark or decoration placed before it would
    // be taken for the letter.
    SceneObject* labelObject = box->child(0);
    Label* label = labelObject ? labelObject->getComponent<Label>() : nullptr;
    if (!label) {
        Log::warn("LevelManager: answer box '" + box->name() + "' has no letter label");
        return;
    }
    label->setText(text);
    label->setColor(lightLetter ? Color::rgb(255, 255, 255) : Color::rgb(11, 16, 32));
    // Visibility is part of the box's state: setHighContrastBoxes treats a hidden letter as an
    // unsolved box.
    labelObject->setActive(showLabel);
}

void LevelManager::setLetterCorrect(SceneObject* box, const std::string& letter) {
    if (highContrastBoxes)
        // White lets the dark, edged picture show its own colours.
        paintBox(box, 255, 255, 255, true, letter, "art/ui/box_solved.svg", true);
    else
        paintBox(box, 168, 203, 94, true, letter);
    // A box that was hinted and is then solved loses its mark; with the mark on,
    // setHighContrastBoxes would repaint it as hinted.
    markHinted(box, false);
}

void LevelManager::setLetterIpucu(SceneObject* box, const std::string& letter) {
    if (highContrastBoxes)
        paintBox(box, 255, 255, 255, true, letter, "art/ui/box_hinted.svg");
    else
        paintBox(box, 255, 0, 0, true, letter);
    // Set in both looks, since the mark is what later tells a hinted box from a solved one.
    markHinted(box, true);
}

// Empties and hides the letter and removes the mark, which together make the box count as
// unsolved.
void LevelManager::setLetterDefault(SceneObject* box) {
    paintBox(box, 255, 255, 255, false, {});
    markHinted(box, false);
}

// Stores the choice for boxes painted from now on and repaints the filled boxes of the current row
// at once. Rows of other lengths are not touched.
void LevelManager::setHighContrastBoxes(bool on) {
    highContrastBoxes = on;
    if (!currentAnswerArea) return;
    // A box tells its state by what it shows: the hint mark, or a letter without it.
    for (const auto& child : currentAnswerArea->children()) {
        SceneObject* box = child.get();
        SceneObject* mark = box->findChild("hintMark");
        SceneObject* letter = box->child(0);
        Label* label = letter ? letter->getComponent<Label>() : nullptr;
        // Boxes with no letter on show look the same in both modes, so they are passed over.
        if (!label || !letter->activeSelf()) continue;
        if (mark && mark->activeSelf())
            setLetterIpucu(box, label->text());
        else
            setLetterCorrect(box, label->text());
    }
}

// Works on the row chosen by the latest successful choice in initLevel: called before initLevel it
// clears the old row, called after it the new one.
void LevelManager::setAnswerBoxAreaDefault() {
    if (!currentAnswerArea) return;
    for (const auto& box : currentAnswerArea->children()) setLetterDefault(box.get());
}

// For set 2 the caption is the day's name followed by " (2/3)".
std::string LevelManager::dailyCaption(int day, int set) {
    return LanguageManager::getDay(day) + " (" + std::to_string(set) + "/3)";
}

// Three cases in order of precedence: an active daily puzzle, a finished game, then the current
// house. When the state or the name is missing, both labels keep their text.
void LevelManager::setHaneText() {
    GlobalManager* gm = GlobalManager::instance;
    Label* mainLevelText = gm ? gm->mainLevelText : nullptr;

    if (gm && gm->dailyActive()) {
        // The main level label keeps its text.
        if (haneText)
            haneText->setText(dailyCaption(gm->get<DailyPuzzleManager>().currentDay,
                                           gm->get<DailyPuzzleManager>().currentSet));
        return;
    }

    PermData* state = findPermData();
    if (!state) {
        Log::error("LevelManager: no game state; the house caption stays as it is");
        return;
    }
    if (state->gameFinished == 1) {
        const std::string finished = LanguageManager::getGameFinished();
        if (haneText) haneText->setText(finished);
        if (mainLevelText) mainLevelText->setText(finished);
        return;
    }

    const int h = state->currentLevelNo;
    const std::string name = haneName(h);
    if (name.empty()) {
        Log::error("LevelManager: house " + std::to_string(h) +
                   " has no name; the house caption stays as it is");
        return;
    }
    // Numbers up to kHouseCount are captioned as houses and higher ones as libraries. If
    // kHouseCount is 20, level 20 is the last house and level 21 the first library.
    if (haneText)
        haneText->setText(h <= kHouseCount ? LanguageManager::getHanesi(name)
                                           : LanguageManager::getKutuphanesi(name));
    // The main label shows the level number instead of the name, and the count runs on through the
    // libraries.
    if (mainLevelText) mainLevelText->setText(LanguageManager::getHane() + " " + std::to_string(h));
}

// Levels count from 1. Zero, negative numbers and levels past the last library give an empty
// string, as does any level before fillHaneNames has run, since the real list sizes are checked
// too.
std::string LevelManager::haneName(int house) const {
    if (house >= 1 && house <= kHouseCount && static_cast<size_t>(house) <= haneNames.size())
        return haneNames[static_cast<size_t>(house - 1)];
    const int library = house - kHouseCount;
    if (library >= 1 && static_cast<size_t>(library) <= haneNames2.size())
        return haneNames2[static_cast<size_t>(library - 1)];
    return {};
}

// Empty both without a game state and for a level without a name; only the second is logged.
std::string LevelManager::getCurrentHaneText() const {
    PermData* state = findPermData();
    if (!state) return {};
    std::string name = haneName(state->currentLevelNo);
    if (name.empty())
        Log::warn("LevelManager: house " + std::to_string(state->currentLevelNo) + " has no name");
    return name;
}

// On the last library there is no next level, so an empty result is normal there and the caller
// has to expect it.
std::string LevelManager::getNextHaneText() const {
    PermData* state = findPermData();
    if (!state) return {};
    std::string name = haneName(state->currentLevelNo + 1);
    if (name.empty())
        Log::warn("LevelManager: there is no house after house " +
                  std::to_string(state->currentLevelNo));
    return name;
}

}  // namespace qm
