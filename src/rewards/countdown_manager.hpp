#pragma once
#include <chrono>
#include <string>

#include "engine/scene/component.hpp"
#include "engine/time/scheduler.hpp"

namespace qm {

class Label;

// The main menu's countdown to the next daily gift, counted from the game server's time of the
// last start call; at zero the gift turns ready.
class CountdownManager : public Component {
  public:
    const char* typeName() const override { return "CountdownManager"; }
    void readFields(FieldReader& f) override;

    void startCountdown(std::chrono::system_clock::time_point now);
    void resetCountdownText();
    // The label for `total` seconds left after a step; `before` is the count before it
    // (hours get a leading zero while it was 36000 or less).
    static std::string countdownText(long long total, long long before);

    Label* mainGiftCountdownText = nullptr;
    TaskHandle countdownCR;
    int currentHour = 0;

  private:
    void step();
    long long total_ = 0;
    long long elapsed_ = 0;
    std::chrono::system_clock::time_point start_{};
};

}  // namespace qm
