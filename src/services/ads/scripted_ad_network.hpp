#pragma once
#include <deque>
#include <string>
#include <vector>

#include "services/ads/ad_network.hpp"

namespace qm {

// A network whose answers a test writes in advance: each load takes the next scripted result
// (success when none is left), each show succeeds unless a display failure is queued, and the
// test says when a shown video ends, with or without the reward.
class ScriptedAdNetwork : public AdNetwork {
  public:
    std::string name() const override { return "scripted"; }
    void initialize() override;
    bool initialized() const override { return initialized_; }
    void load(AdFormat format, const std::string& unitId) override;
    bool isReady(AdFormat format) const override;
    void show(AdFormat format) override;
    void hideBanner() override { bannerShown = false; }

    // Queued results of the next loads of a format: true loads, false fails.
    void scriptLoads(AdFormat format, std::vector<bool> results);
    void failNextShow(AdFormat format) { failShow_[index(format)] = true; }
    // The shown video or interstitial ends; `rewarded` pays (videos only).
    void finish(bool rewarded);
    void setRevenue(double value) { revenue_ = value; }

    std::vector<std::string> loadCalls;  // "REWARDED unit" for each load
    int shows[3] = {0, 0, 0};
    bool bannerShown = false;

  private:
    static int index(AdFormat f) { return static_cast<int>(f); }
    bool initialized_ = false;
    bool ready_[3] = {false, false, false};
    bool failShow_[3] = {false, false, false};
    std::deque<bool> script_[3];
    AdFormat showing_ = AdFormat::Banner;
    bool open_ = false;
    double revenue_ = 0.01;
};

}  // namespace qm
