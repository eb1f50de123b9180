/*
 * Builds the row of house cards on the map and scrolls it to the player's current house.
 * initHaneScreen clears the row, checks that the house exists in the content, copies the template
 * for each card to show, fills in its texts and moves the strip after a short delay. The left and
 * right methods later shift the same strip by one card. Building and moving both take their
 * distance from cardStep, so for the main houses its card count must stay the one the row is built
 * with.
 */
#include <algorithm>
#include <exception>
#include <string>

#include "engine/engine.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/scroll_view.hpp"
#include "game/global_manager.hpp"
#include "game/level_manager.hpp"
#include "game/question_base.hpp"
#include "lang/language_manager.hpp"
#include "persistence/perm_data.hpp"

namespace qm {

namespace {

constexpr int kLastMainHouse = 20;
constexpr int kFirstLibrary = 21;
// Library cards move by a quarter of the strip per house.
constexpr float kLibraryStep = 0.25f;

// How many main houses the map shows around house h: a few ahead of the player, the whole
// list from house 15 on, never more than the content holds.
int mainCardCount(int h, int houses) {
    // House 1 shows 6 cards, house 4 shows 9, and houses 15 to 20 show all 20. The content still
    // caps this: with 12 houses, house 10 asks for 15 cards and gets 12.
    int a = h == 1 ? 6 : (h >= 15 && h <= kLastMainHouse) ? kLastMainHouse : h + 5;
    return std::min(a, houses);
}

float cardStep(int h, int houses) {
    if (h >= kFirstLibrary) return kLibraryStep;
    // The scroll position runs from 0 to 1, so a cards are a - 1 steps apart: 6 cards give 0.2. A
    // single card gets 0 instead of a division by zero.
    int a = mainCardCount(h, houses);
    return a > 1 ? 1.f / static_cast<float>(a - 1) : 0.f;
}

ScrollView* haneScroll(SceneObject* container) {
    SceneObject* parent = container ? container->parent() : nullptr;
    SceneObject* grand = parent ? parent->parent() : nullptr;
    return grand ? grand->getComponent<ScrollView>() : nullptr;
}

void setCardText(SceneObject* card, const char* child, const std::string& text) {
    SceneObject* o = card->findChild(child);
    Label* label = o ? o->getComponent<Label>() : nullptr;
    if (label)
        label->setText(text);
    else
        Log::warn(std::string("initHaneScreen: the house card has no text '") + child + "'");
}

// The strip moves one card left (-1) or right (+1) from the card it stands nearest to.
void moveHaneStrip(GlobalManager& gm, int direction) {
    ScrollView* scroll = haneScroll(gm.haneContainer);
    if (!scroll) return;
    const int h = gm.get<PermData>().currentLevelNo;
    const float step = cardStep(h, gm.get<QuestionBase>().getHaneCount());
    const float p = scroll->horizontalNormalizedPosition();
    // Snap first, so a strip dragged a little off a card still moves by whole cards.
    float snapped = 0.f;
    for (int n = 20; n >= 0; --n) {
        // Finds the last card at or before the position, with 0.02 of slack so that a strip just
        // short of a card counts as on it. With a step of 0.2, position 0.39 gives n = 2 and snaps
        // to 0.4, and one card right is then 0.6.
        if (p + 0.02f >= static_cast<float>(n) * step) {
            snapped = static_cast<float>(n) * step;
            break;
        }
    }
    scroll->setHorizontalNormalizedPosition(snapped + static_cast<float>(direction) * step);
}

}  // namespace

void GlobalManager::initHaneScreen() {
    if (!haneContainer) return;
    // The old cards go before the checks below, so an early return does not leave the cards of an
    // earlier house in the row.
    for (const auto& card : haneContainer->children()) card->destroy();

    const int h = get<PermData>().currentLevelNo;
    Log::debug("moveVal : " + std::to_string(h != 0 ? 1.f / static_cast<float>(h) : 0.f) +
               " permData.currentLevelNo: " + std::to_string(h));
    const int houses = get<QuestionBase>().getHaneCount();
    // Passing this check also means the loop below has at least one card to build, since h lies in
    // the range it covers.
    if (h < 1 || h > houses) {
        Log::error("initHaneScreen: house " + std::to_string(h) + " is not in the content (" +
                   std::to_string(houses) + " houses); the house map stays empty");
        return;
    }
    if (!haneTemplate) {
        Log::error("initHaneScreen: no house card template");
        return;
    }

    // The two groups are never mixed in one row: up to house 20 the cards start at house 1, from
    // 21 on they start at 21 and run to the end of the content.
    const bool library = h >= kFirstLibrary;
    const int first = library ? kFirstLibrary : 1;
    const int last = library ? houses : mainCardCount(h, houses);
    const std::string wordText = LanguageManager::getWord();
    for (int k = first; k <= last; ++k) {
        SceneObject* card = scene().instantiate(*haneTemplate, haneContainer);
        if (!card) {
            Log::error("initHaneScreen: the house card template cannot be copied");
            break;
        }
        card->setName("hane" + std::to_string(k));
        card->setPosition({0.f, 0.f});
        card->setScale(1.f);
        card->setActive(true);

        int count = 0;
        // If the lookup fails, count keeps its 0 and the card is still built.
        logFailure("initHaneScreen: ", [&] { count = get<QuestionBase>().getQuestionCount(k); });
        const std::vector<std::string>& pictures = library ? haneImgs2 : haneImgs;
        // Pictures and names are indexed from the start of the group, so house 23 uses entry 2 of
        // the library lists. A house past the end of a list keeps the template's picture and gets
        // an empty name.
        const size_t at = static_cast<size_t>(k - first);
        if (SceneObject* img = card->findChild("bulmacaimg")) {
            auto* image = img->getComponent<Image>();
            if (image && at < pictures.size()) image->setSprite(pictures[at]);
        }
        std::string name;
        const std::vector<std::string>& names =
            library ? get<LevelManager>().haneNames2 : get<LevelManager>().haneNames;
        if (at < names.size()) name = names[at];
        setCardText(
            card, "hanename",
            library ? LanguageManager::getKutuphanesi(name) : LanguageManager::getHanesi(name));
        setCardText(card, "bulmacatext", wordText);
        setCardText(card, "bulmacaval", std::to_string(count));
        if (SceneObject* lock = card->findChild("lock")) lock->setActive(k > h);
        const std::string total = std::to_string(count);
        std::string done;
        // With 10 questions and question index 3, the current house reads "4/10", an earlier one
        // "10/10", and a later one "0/10" or, in the library, "-/-".
        if (k == h)
            done = std::to_string(get<PermData>().currentQuestionIndex + 1) + "/" + total;
        else if (k < h)
            done = total + "/" + total;
        else
            done = library ? "-/-" : "0/" + total;
        setCardText(card, "done", done);
    }

    // Lay the row out now, so the strip can be scrolled at once.
    if (auto* layout = haneContainer->getComponent<LayoutGroup>()) {
        layout->markForRebuild();
        layout->rebuild();
    }
    ScrollView* scroll = haneScroll(haneContainer);
    if (!scroll) {
        Log::warn("initHaneScreen: the house row has no scroll view two levels up");
        return;
    }
    // The delayed step adds its offset to the position it finds, so the strip has to start from 0.
    scroll->setHorizontalNormalizedPosition(0.f);
    // House 4 with 9 cards needs 3 steps of 1/8, or 0.375; library house 23 needs 2 steps of 0.25,
    // or 0.5.
    const float offset = library ? kLibraryStep * static_cast<float>(h - kFirstLibrary)
                                 : cardStep(h, houses) * static_cast<float>(h - 1);
    // A pending scroll from an earlier call is stopped, or both offsets would be added to the same
    // strip.
    haneScrollTask.stop();
    haneScrollTask = engine().scheduler().after(
        0.1,
        [this, offset] {
            // The scroll view is looked up again when the task runs, so no pointer to it is held
            // across the delay.
            if (ScrollView* s = haneScroll(haneContainer))
                s->setHorizontalNormalizedPosition(s->horizontalNormalizedPosition() + offset);
        },
        this);
}

void GlobalManager::haneScreenLeft() {
    moveHaneStrip(*this, -1);
}
void GlobalManager::haneScreenRight() {
    moveHaneStrip(*this, +1);
}

}  // namespace qm
