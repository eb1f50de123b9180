#pragma once
#include <string>

#include "engine/scene/component.hpp"
#include "engine/time/task_handle.hpp"

namespace qm {

class SceneObject;

// A short note to the player over whatever screen is showing ("Not enough diamonds!", a save
// that failed): the box pops up with the text and goes away by itself after a few seconds. A
// new note replaces the one on screen. One per main scene, on the object "noticeBar".
class NoticeBar : public Component {
  public:
    static constexpr double kShownSeconds = 2.5;

    // The note bar of the running main scene, or nullptr.
    static NoticeBar* instance;

    const char* typeName() const override { return "NoticeBar"; }
    void awake() override;
    void onDestroy() override;

    void show(const std::string& text, double seconds = kShownSeconds);
    void hide();
    bool showing() const;
    std::string text() const;

  private:
    SceneObject* box() const;
    TaskHandle hideTask_;
};

}  // namespace qm
