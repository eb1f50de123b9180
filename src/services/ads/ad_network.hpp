#pragma once
#include <string>

namespace qm {

enum class AdFormat { Banner, Interstitial, Rewarded };

const char* adFormatName(AdFormat format);

// What an ad network tells the game's ad client. Every call arrives on the main thread, never
// inside one of the network's own operations' callers' stack frames that expect otherwise.
class AdListener {
  public:
    virtual ~AdListener() = default;
    virtual void onInitialized() = 0;
    virtual void onLoaded(AdFormat format) = 0;
    virtual void onLoadFailed(AdFormat format, const std::string& error) = 0;
    virtual void onDisplayed(AdFormat format) = 0;
    virtual void onDisplayFailed(AdFormat format, const std::string& error) = 0;
    virtual void onHidden(AdFormat format) = 0;
    // The player watched a rewarded video to its end.
    virtual void onRewarded() = 0;
    // What a shown ad earned, in US dollars, and the network that served it.
    virtual void onRevenue(AdFormat format, const std::string& source, double value) = 0;
};

// One ad network behind the game's ad client: it loads, holds and shows ads of three formats.
class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    virtual std::string name() const = 0;
    void setListener(AdListener* listener) { listener_ = listener; }
    AdListener* listener() const { return listener_; }

    virtual void initialize() = 0;
    virtual bool initialized() const = 0;
    virtual void load(AdFormat format, const std::string& unitId) = 0;
    virtual bool isReady(AdFormat format) const = 0;
    virtual void show(AdFormat format) = 0;
    virtual void hideBanner() = 0;

  protected:
    AdListener* listener_ = nullptr;
};

}  // namespace qm
