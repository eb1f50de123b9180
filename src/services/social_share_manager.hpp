#pragma once
#include <string>
#include <string_view>

#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;
class Label;
class ServiceSettings;

// Sharing the game from the main menu and the current clue from the play screen. The desktop
// has no share sheet, so the game brings its own: a panel that copies the text to the system
// clipboard or hands it to the web share page of a messaging service or to the mail program.
class SocialShareManager : public Component {
  public:
    const char* typeName() const override { return "SocialShareManager"; }
    void readFields(FieldReader& f) override;
    void registerHandlers(HandlerRegistry& h) override;
    void start() override;

    // The main menu's share button, shown when the scene starts.
    SceneObject* mainShareButton = nullptr;
    // The share sheet: a preview of the text, a copy button, one button per service.
    SceneObject* shareSheet = nullptr;
    Label* shareSheetText = nullptr;
    // Shown for a moment after a copy.
    SceneObject* shareCopied = nullptr;

    // Main-menu share: a recommendation of the game with the store link.
    void shareSocial();
    // Ask-a-friend share: the clue on screen between double quotes, with the store link.
    void shareSocialQ();
    // The sheet's buttons.
    void copyShare();
    void shareVia(const std::string& service);
    void closeShareSheet();

    // The text that is being shared (empty when the sheet is closed).
    const std::string& pendingText() const { return text_; }

    // Which language the share texts use: "EN", "ES", "DE" as stored; Dutch in the Dutch scene;
    // "RU" as stored elsewhere; Turkish otherwise.
    static std::string shareLanguage(std::string_view storedCode, std::string_view sceneName);
    static std::string recommendationText(std::string_view language, std::string_view storeLink);
    static std::string clueText(std::string_view language, std::string_view clue,
                                std::string_view storeLink);
    // The web share address of a service ("whatsapp", "telegram", "x", "email") from its
    // setting, with the escaped text in place of "{text}"; empty for an unknown service.
    static std::string serviceAddress(const ServiceSettings& settings, std::string_view service,
                                      std::string_view text);

  private:
    void openSheet(std::string text);
    void localizeSheet();
    std::string language() const;
    std::string text_;
};

}  // namespace qm
