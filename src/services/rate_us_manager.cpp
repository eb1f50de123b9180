/*
 * Runs a five-star rating panel. A click on a star repaints the row and is kept in lastClicked,
 * which rateIt reads when the player confirms. Four or five stars lead to
 * GameButtonsManager::rateUs; a lower rating is marked in PermData and closes the panel.
 */
#include "services/rate_us_manager.hpp"

#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/image.hpp"
#include "game/global_manager.hpp"
#include "persistence/perm_data.hpp"
#include "ui/game_buttons_manager.hpp"

namespace qm {

namespace {
constexpr float kFadedStar = 0.36f;
// A chosen star is a filled one; the others show their outline only.
constexpr const char* kFilledStar = "art/ui/star.svg";
constexpr const char* kEmptyStar = "art/ui/star_empty.svg";

// A missing star, or one without an Image, is skipped.
void showStar(SceneObject* star, bool filled) {
    if (!star) return;
    if (auto* image = star->getComponent<Image>())
        image->setSprite(filled ? kFilledStar : kEmptyStar);
}
}  // namespace

void RateUsManager::readFields(FieldReader& f) {
    f.ref("button1", button1, true);
    f.ref("button2", button2, true);
    f.ref("button3", button3, true);
    f.ref("button4", button4, true);
    f.ref("button5", button5, true);
}

void RateUsManager::registerHandlers(HandlerRegistry& h) {
    // k is captured by value, so each handler keeps its own number: "clickButton3" passes 3.
    for (int k = 1; k <= 5; ++k)
        h.add(*this, "clickButton" + std::to_string(k), [this, k] { clickButton(k); });
    h.add(*this, "rateIt", [this] { rateIt(); });
    h.add(*this, "closeIt", [this] { closeIt(); });
}

void RateUsManager::fadeButtonIn(SceneObject* img) {
    // Only setAlpha needs the null test here; showStar makes its own.
    if (img) img->setAlpha(1.f);
    showStar(img, true);
}

void RateUsManager::fadeButtonOut(SceneObject* img) {
    if (img) img->setAlpha(kFadedStar);
    showStar(img, false);
}

void RateUsManager::clickButton(int k) {
    // The order matters, as index i stands for star i + 1.
    SceneObject* stars[] = {button1, button2, button3, button4, button5};
    // With k = 3, indexes 0 to 2 are filled and 3 and 4 are faded, so choosing fewer stars clears
    // the earlier ones.
    for (int i = 0; i < 5; ++i) {
        if (i < k)
            fadeButtonIn(stars[i]);
        else
            fadeButtonOut(stars[i]);
    }
    lastClicked = k;
}

void RateUsManager::rateIt() {
    GlobalManager* gm = GlobalManager::instance;
    if (lastClicked >= 4) {
        if (gm) gm->get<GameButtonsManager>().rateUs();
        Log::debug("SENT!!");
        // Leaves before PermData is marked and before closeIt; this path hands over to rateUs
        // alone.
        return;
    }
    Log::debug("CLOSED!!");
    if (gm) {
        gm->get<PermData>().setRatedUs();
        gm->get<PermData>().rateUsClicked = true;
    }
    closeIt();
}

void RateUsManager::closeIt() {
    GlobalManager* gm = GlobalManager::instance;
    if (gm) gm->get<GameButtonsManager>().closeRateUs();
}

}  // namespace qm
