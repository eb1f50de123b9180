/*
 * Shows the help on the play screen: a hand that swipes over the answer's letters and a line about
 * playing with the keyboard. On every update it asks whether the palette can be touched, whether
 * the player is spelling and whether the guide is wanted, and from that shows a frame of the
 * animation, hides it or shows the keyboard line. The letters to swipe are worked out once per
 * palette and kept in path_ until paletteKey changes. Whether the guide is wanted comes from a
 * stored preference, cached in state_, which a solved word or the settings switch changes.
 */
#include "game/play_help_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/device/device.hpp"
#include "engine/engine.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/text/utf8.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_drawer.hpp"
#include "game/global_manager.hpp"
#include "game/ipucu_manager.hpp"
#include "game/letter_control.hpp"
#include "game/level_manager.hpp"
#include "lang/player_help_texts.hpp"
#include "persistence/perm_data.hpp"

namespace qm {

namespace {

// The trail is the palette's own selection colour, a little see-through: "swipe like this".
constexpr Color kTrail = Color::rgb(182, 72, 63, 204);
// The fingertip rests below and right of the letter's middle, so the letter stays readable.
constexpr Vec2 kFingerOffset{14.f, 28.f};

float easeInOut(float x) {
    x = std::clamp(x, 0.f, 1.f);
    return x < 0.5f ? 2.f * x * x : 1.f - 2.f * (1.f - x) * (1.f - x);
}

Label* letterText(SceneObject* letter) {
    SceneObject* t = letter ? letter->findPath("button/Text") : nullptr;
    return t ? t->getComponent<Label>() : nullptr;
}

}  // namespace

void PlayHelpManager::readFields(FieldReader& f) {
    f.ref("guideLayer", guideLayer, true);
    f.ref("guideHand", guideHand, true);
    f.ref("guideTrail", guideTrail, true);
    f.ref("guideText", guideText, true);
    f.ref("keyboardHint", keyboardHint, true);
}

void PlayHelpManager::awake() {
    if (guideTrail)
        for (const auto& child : guideTrail->children())
            if (auto* line = child->getComponent<LineDrawer>()) trail_.push_back(line);
    // The hand swipes over the letters, so it has to be drawn after them: the letter area
    // comes after the play area in the scene.
    if (guideLayer)
        if (SceneObject* letters = scene().findByName("letterAreaCanvas"))
            if (guideLayer->parent() != letters) guideLayer->setParent(letters);
    hideGuide();
    if (keyboardHint) keyboardHint->object().setActive(false);
}

void PlayHelpManager::start() {
    const Lang lang = PlayerHelpTexts::screenLanguage();
    if (guideText) guideText->setText(PlayerHelpTexts::guideTyping(lang));
    if (keyboardHint) keyboardHint->setText(PlayerHelpTexts::keyboardHint(lang));
}

// --- the stored state ---

int PlayHelpManager::guideState() {
    // The member starts at -1, which means not read yet; after that the preference is not read
    // again.
    if (state_ >= 0) return state_;
    Prefs& prefs = engine().prefs();
    if (prefs.hasKey(kGuideKey)) {
        // A stored number outside the known states is pulled to the nearest one, so 7 counts as
        // GUIDE_AGAIN and -3 as GUIDE_NEW.
        state_ = std::clamp(prefs.getInt(kGuideKey, GUIDE_DONE), GUIDE_NEW, GUIDE_AGAIN);
        return state_;
    }
    // Not asked yet. Someone who plays past the first question (a player of an earlier
    // version, a progress loaded from the cloud) has solved words already.
    GlobalManager* g = GlobalManager::instance;
    // Nothing is cached or stored here, because without the controller the progress is unknown; a
    // later call can still decide properly.
    if (!g) return GUIDE_NEW;
    const bool fresh =
        g->get<PermData>().currentQuestionNo <= 1 && g->get<PermData>().gameFinished != 1;
    // The decision is stored at once, so progress made later does not change it. Question 1 of an
    // unfinished game gives GUIDE_NEW, question 12 gives GUIDE_DONE.
    state_ = fresh ? GUIDE_NEW : GUIDE_DONE;
    prefs.setInt(kGuideKey, state_);
    return state_;
}

bool PlayHelpManager::guideWanted() {
    const int s = guideState();
    return s == GUIDE_NEW || s == GUIDE_AGAIN;
}

void PlayHelpManager::setGuideWanted(bool on) {
    state_ = on ? GUIDE_AGAIN : GUIDE_DONE;
    engine().prefs().setInt(kGuideKey, state_);
    // With the key forgotten, the next update on a free play screen works out the path again and
    // starts with the full opening delay.
    key_.clear();
    if (!on) hideGuide();
}

void PlayHelpManager::wordSolved() {
    // This runs for later words too; leaving early spares a preference write for each of them.
    if (guideState() == GUIDE_DONE) return;
    state_ = GUIDE_DONE;
    engine().prefs().setInt(kGuideKey, state_);
    hideGuide();
    Log::info("first-run guide: the player solved a word; the guide is done");
}

bool PlayHelpManager::handShowing() const {
    return guideHand && guideHand->activeInHierarchy();
}

bool PlayHelpManager::textShowing() const {
    return guideText && guideText->object().activeInHierarchy();
}

// --- what the play screen is doing ---

// The play screen shows a question whose letters the player could touch now: input is open,
// the palette has popped in and no panel lies over it.
bool PlayHelpManager::playScreenFree() const {
    GlobalManager* g = GlobalManager::instance;
    if (!g || !g->actionAllowed()) return false;
    SceneObject* palet = g->get<LevelManager>().currentPalet;
    if (!palet || !palet->activeInHierarchy() || palet->childCount() == 0) return false;
    SceneObject* button = palet->child(0)->findChild("button");
    if (!button) return false;
    // The hit may land on a child of the button, such as its Text label, so the parents are
    // climbed until the button turns up. If something else covers that spot, the climb ends at
    // null and the screen does not count as free.
    SceneObject* hit = PointerInput::hitTest(scene(), button->worldPosition());
    while (hit && hit != button) hit = hit->parent();
    return hit != nullptr;
}

bool PlayHelpManager::spelling() const {
    GlobalManager* g = GlobalManager::instance;
    if (!g) return false;
    return g->touchedLetter || !g->get<LetterControl>().selectedString.empty();
}

// Joins the palette's name, the clue and the letters in palette order. Two questions that share a
// palette therefore still differ, and so does the same question with its letters in a new order.
std::string PlayHelpManager::paletteKey() const {
    GlobalManager* g = GlobalManager::instance;
    LevelManager* lm = g ? g->find<LevelManager>() : nullptr;
    if (!lm || !lm->currentPalet) return {};
    std::string key = lm->currentPalet->name();
    if (lm->questionText) key += "|" + lm->questionText->text();
    for (const auto& letter : lm->currentPalet->children())
        if (Label* t = letterText(letter.get())) key += "|" + t->text();
    return key;
}

// Walks the answer letter by letter and takes the first active palette letter with the same text
// that is not in the path yet. A letter that occurs twice in the answer thus gets two different
// buttons. If one letter cannot be found the whole path comes back empty, as half a swipe would
// show a wrong word.
std::vector<SceneObject*> PlayHelpManager::answerPath() const {
    GlobalManager* g = GlobalManager::instance;
    std::vector<SceneObject*> path;
    if (!g || !g->get<LevelManager>().currentPalet) return path;
    const std::string answer = g->get<IpucuManager>().currentAnswer();
    SceneObject* palet = g->get<LevelManager>().currentPalet;
    size_t pos = 0;
    while (pos < answer.size()) {
        const size_t start = pos;
        // Moves pos past one whole character, so a letter of several bytes is compared as one
        // piece with the label's text.
        utf8::next(answer, pos);
        const std::string letter = answer.substr(start, pos - start);
        SceneObject* found = nullptr;
        for (const auto& child : palet->children()) {
            SceneObject* c = child.get();
            if (!c->activeSelf() || std::find(path.begin(), path.end(), c) != path.end()) continue;
            if (Label* t = letterText(c); t && t->text() == letter) {
                found = c;
                break;
            }
        }
        if (!found) {
            Log::warn("first-run guide: the palette lacks the answer's letter '" + letter +
                      "'; no guide for this question");
            return {};
        }
        path.push_back(found);
    }
    return path;
}

Vec2 PlayHelpManager::letterCentre(SceneObject* letter) {
    SceneObject* b = letter ? letter->findChild("button") : nullptr;
    return b ? b->worldPosition() : (letter ? letter->worldPosition() : Vec2{});
}

// --- drawing the guide ---

void PlayHelpManager::setTrailAlpha(float a) {
    Color c = kTrail;
    c.a *= a;
    for (LineDrawer* line : trail_) line->setColor(c);
}

void PlayHelpManager::hideGuide() {
    if (guideHand) guideHand->setActive(false);
    for (LineDrawer* line : trail_) line->clear();
    if (guideText) guideText->object().setActive(false);
}

// One moment of a pass: the hand presses on the first letter, slides from letter to letter
// drawing the trail behind it, holds on the last one, fades, rests.
void PlayHelpManager::showFrame(float t) {
    const size_t n = path_.size();
    std::vector<Vec2> at;
    at.reserve(n);
    for (SceneObject* letter : path_) at.push_back(letterCentre(letter));
    // Needs at least two letters: the unsigned n - 1 here and n - 2 below would wrap for shorter
    // paths. The size check in update ensures this.
    const float slide = kStep * static_cast<float>(n - 1);

    Vec2 hand = at.front();
    float alpha = 1.f, scale = 1.f;
    size_t full = 0;  // trail segments drawn whole
    bool partial = false;
    // While pressing, the hand fades in on the first letter and shrinks from 1.25 to its normal
    // size.
    if (t < kPress) {
        const float f = t / kPress;
        alpha = f;
        scale = 1.25f - 0.25f * f;
    } else if (t < kPress + slide) {
        const float u = (t - kPress) / kStep;
        // The whole part of u is the number of finished segments, the rest is the way along the
        // current one. At t = 1.0, u is 0.65 / 0.45 = 1.44, so one segment is whole and the hand
        // is 0.44 of the way, before easing, from the second letter to the third. The limit n - 2
        // keeps at[full + 1] inside the list should rounding push u up to n - 1.
        full = std::min(static_cast<size_t>(u), n - 2);
        hand = lerp(at[full], at[full + 1], easeInOut(u - static_cast<float>(full)));
        partial = true;
    } else {
        hand = at.back();
        full = n - 1;
        // Negative during the hold, which leaves alpha at 1. Through the rest after the fade alpha
        // stays at 0, so hand and trail are hidden.
        const float fading = t - kPress - slide - kHold;
        if (fading > 0.f) alpha = std::max(0.f, 1.f - fading / kFade);
    }

    const bool visible = alpha > 0.f;
    if (guideHand) {
        guideHand->setActive(visible);
        guideHand->setWorldPosition({hand.x + kFingerOffset.x, hand.y + kFingerOffset.y});
        guideHand->setAlpha(alpha);
        guideHand->setScale(scale);
    }
    setTrailAlpha(alpha);
    for (size_t i = 0; i < trail_.size(); ++i) {
        // Segment i joins letters i and i + 1. Drawers beyond the segments reached so far are
        // cleared, since they may still hold lines of an earlier pass or a longer word.
        if (visible && i < full && i + 1 < n)
            trail_[i]->setPositions(at[i], at[i + 1]);
        else if (visible && partial && i == full)
            trail_[i]->setPositions(at[i], hand);
        else
            trail_[i]->clear();
    }
}

void PlayHelpManager::update(float dt) {
    const bool free = playScreenFree();
    const bool busy = free && spelling();
    const bool keyboard = Device::hasKeyboard();
    // The stored state is asked for only once the play screen is free, so the choice between new
    // and experienced player is not made before that.
    bool guiding = free && guideWanted();

    if (guiding) {
        const std::string key = paletteKey();
        if (key != key_) {
            key_ = key;
            path_ = answerPath();
            elapsed_ = 0.f;
            pause_ = kStartDelay;
            passDone_ = false;
            // key_ is emptied whenever the screen is covered, so the same question can pass here
            // again; loggedKey_ keeps it from being logged twice in a row.
            if (!path_.empty() && key != loggedKey_) {
                loggedKey_ = key;
                Log::info("first-run guide: showing the swipe over " +
                          std::to_string(path_.size()) + " letters");
            }
        }
        // A path of one letter or none has nothing to slide along, so the keyboard line gets its
        // turn instead.
        guiding = path_.size() >= 2;
    }
    if (!guiding) {
        hideGuide();
        // Once the palette is free again the guide starts over with its opening delay, even for
        // the same question.
        if (!free) key_.clear();
        if (keyboardHint) keyboardHint->object().setActive(free && !busy && keyboard);
        return;
    }

    if (keyboardHint) keyboardHint->object().setActive(false);
    if (busy) {
        // The player is spelling: out of the way, and back a moment after they let go.
        hideGuide();
        // The next pass begins at the first letter. passDone_ is kept, so the typing text need not
        // wait for another full pass.
        elapsed_ = 0.f;
        pause_ = kRest;
        return;
    }
    if (pause_ > 0.f) {
        pause_ -= dt;
        hideGuide();
    } else {
        // For five letters a cycle is 0.35 + 4 * 0.45 + 0.5 + 0.3 + 0.7 = 3.65 seconds, and the
        // first pass counts as done at 2.95, when the hand has faded.
        const float cycle =
            kPress + kStep * static_cast<float>(path_.size() - 1) + kHold + kFade + kRest;
        if (elapsed_ >= cycle - kRest) passDone_ = true;
        showFrame(std::fmod(elapsed_, cycle));
        elapsed_ += dt;
    }
    // Has to come after the hideGuide call in the pause branch, which switches this text off as
    // well.
    if (guideText) guideText->object().setActive(passDone_ && keyboard);
}

}  // namespace qm
