#pragma once
#include <string>
#include <vector>

#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;
class AudioSource;

// Hints paid in diamonds: each one reveals one letter of the answer on screen in its box,
// painted red, at a random position that has not been revealed yet in this question.
class IpucuManager : public Component {
  public:
    const char* typeName() const override { return "IpucuManager"; }
    void readFields(FieldReader& f) override;

    // Answer positions not revealed yet in the current question (the positions still on offer).
    std::vector<int> usedIpucuIndex;
    AudioSource* ipucuSound = nullptr;
    SceneObject* ipucuButton = nullptr;

    // A new question: every position of its answer is on offer again.
    void initIpucu();
    // Buys one hint when play allows it, the balance covers the price and a position is left.
    // True when a letter was revealed and paid for.
    bool useIpucu();
    // Reveals one letter, free of charge. False when nothing was left to reveal.
    bool showIpucu();
    // The answer on screen (the daily puzzle's in its mode); empty (logged) when there is none.
    std::string currentAnswer() const;

  private:
    // What the player sees when the balance is short of the price.
    void showRefusal();
};

}  // namespace qm
