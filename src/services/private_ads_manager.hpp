#pragma once
#include <string>

#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;
class Image;

// A sponsor's promotion built into our own screens (a bottom banner, a picture on the
// congratulations screen, the gift box's picture and title). The game server switches it off per
// player; once off it stays off (stored under "privateads") until something calls activate().
class PrivateAdsManager : public Component {
  public:
    static constexpr int DO_NOTHING = 500;
    static constexpr int ON = 5;
    static constexpr const char* kKey = "privateads";

    const char* typeName() const override { return "PrivateAdsManager"; }
    void readFields(FieldReader& f) override;
    void registerHandlers(HandlerRegistry& h) override;
    void awake() override;

    // The server's start answer.
    void setIsActive(int choice);
    void init();
    void deactivate();
    void activate();
    void openPrivateAdLink();

    bool activated = false;
    SceneObject* bottomBanner = nullptr;
    Image* giftBox = nullptr;
    SceneObject* titleOfGiftAd = nullptr;
    SceneObject* titleOfGiftNoAd = nullptr;
    SceneObject* congratulationsScreenAd = nullptr;
    std::string giftImgAd, giftImgNormal;
    int state = 0;
    int isActive = ON;

  private:
    void show(bool sponsor);
};

}  // namespace qm
