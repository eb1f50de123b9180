#pragma once
#include <string>
#include <string_view>

#include "engine/scene/component.hpp"
#include "engine/time/task_handle.hpp"

namespace qm {

class Button;
class Label;
class ServiceSettings;

// Shares one card's text (an info depot notice) straight to one messaging app. On the desktop
// the app is its web share page, a setting: it counts as installed while that page is set.
class ShareManager : public Component {
  public:
    // What the share adds after the card's body, in every language.
    static constexpr const char* kSuffix = "\n\nDaha çok ilginç bilgi ve bulmaca oyunu için: ";

    const char* typeName() const override { return "ShareManager"; }
    void readFields(FieldReader& f) override;
    void start() override;
    // Back from the messaging app: the card may share again.
    void onResume() override;

    Button* shareButton = nullptr;
    Button* instaButton = nullptr;
    Label* title = nullptr;
    Label* body = nullptr;
    Label* date = nullptr;
    bool isFocus = true;
    bool isProcessing = false;
    std::string packageName = "com.whatsapp";

    // Starts the share unless one is under way or the app is missing.
    void ShareText();
    bool CheckIfAppInstalled() const;
    void goToInstagram();

    // The web share address of a package ("com.whatsapp", "org.telegram.messenger") with the
    // escaped text in place; empty for a package the game knows no page for or whose page is
    // switched off in the settings.
    static std::string shareAddress(const ServiceSettings& settings, std::string_view package,
                                    std::string_view text);
    // "wp_share_" + the date text with every blank as "_".
    static std::string eventName(std::string_view dateText);
    // Title, a blank line, the body, the suffix and the store link.
    static std::string shareBody(std::string_view titleText, std::string_view bodyText,
                                 std::string_view storeLink);

  private:
    TaskHandle back_;
};

}  // namespace qm
