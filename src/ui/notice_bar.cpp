/*
 * Shows one timed note at a time: show() fills the box, pops it up and sets hideTask_, which calls
 * hide() when the time is over. Without a box holding a label, the note goes to the log instead.
 */
#include "ui/notice_bar.hpp"

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/time/scheduler.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/label.hpp"

namespace qm {

NoticeBar* NoticeBar::instance = nullptr;

void NoticeBar::awake() {
    instance = this;
}

void NoticeBar::onDestroy() {
    // Another bar's awake() may have taken the pointer over already; that one must stay.
    if (instance == this) instance = nullptr;
}

SceneObject* NoticeBar::box() const {
    return object().findChild("box");
}

void NoticeBar::show(const std::string& text, double seconds) {
    SceneObject* b = box();
    Label* label = b ? b->getComponentInChildren<Label>() : nullptr;
    if (!label) {
        Log::warn("NoticeBar: no box with a label to show '" + text + "'");
        return;
    }
    label->setText(text);
    b->setActive(true);
    TweenManager& tw = engine().tweens();
    tw.killTarget(b);
    b->setScale(0.6f);
    auto s = tw.sequence();
    s->linkTo(object());
    s->append(tw.scale(*b, 1.05f, 0.12));
    s->append(tw.scale(*b, 1.f, 0.08));
    // The earlier note's hide has to go, or it would cut the new one short: notes of 2.5 seconds
    // shown at 0 and 2 must end at 4.5, not 2.5.
    hideTask_.stop();
    hideTask_ = engine().scheduler().after(
        seconds, [this] { hide(); }, this);
}

void NoticeBar::hide() {
    hideTask_.stop();
    if (SceneObject* b = box()) b->setActive(false);
}

bool NoticeBar::showing() const {
    SceneObject* b = box();
    return b && b->activeSelf();
}

std::string NoticeBar::text() const {
    SceneObject* b = box();
    Label* label = b ? b->getComponentInChildren<Label>() : nullptr;
    return label ? label->text() : std::string();
}

}  // namespace qm
