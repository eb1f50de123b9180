#pragma once
#include <vector>

#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;

// The five-star rate-us panel that the play flow opens at a few question counts: good ratings
// go to the game's store page, low ones only end the prompts.
class RateUsManager : public Component {
  public:
    const char* typeName() const override { return "RateUsManager"; }
    void readFields(FieldReader& f) override;
    void registerHandlers(HandlerRegistry& h) override;

    SceneObject* button1 = nullptr;
    SceneObject* button2 = nullptr;
    SceneObject* button3 = nullptr;
    SceneObject* button4 = nullptr;
    SceneObject* button5 = nullptr;
    // The chosen star count; 5 until the player picks one.
    int lastClicked = 5;

    // Star k chosen: stars 1 to k fully opaque, the others faded.
    void clickButton(int k);
    void fadeButtonIn(SceneObject* img);
    void fadeButtonOut(SceneObject* img);
    // The send button.
    void rateIt();
    // The close button.
    void closeIt();
};

}  // namespace qm
