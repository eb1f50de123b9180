#pragma once
#include <string>
#include <vector>

#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;
class LoadManager;

// The loader scene's language step: on the first run it fixes the language from the device,
// or asks with six buttons; then it hands over to the main scene.
class LanguageSelector : public Component {
  public:
    const char* typeName() const override { return "LanguageSelector"; }
    void readFields(FieldReader& f) override;
    void registerHandlers(HandlerRegistry& h) override;
    void start() override;

    void trClickEvent() { choose("TR"); }
    void enClickEvent() { choose("EN"); }
    void esClickEvent() { choose("ES"); }
    void deClickEvent() { choose("DE"); }
    void duClickEvent() { choose("DU"); }
    void ruClickEvent() { choose("RU"); }

    // The code for a device language ("tr", "de_DE"...), or empty when it is not one of the five
    // detected ones. Dutch is never taken from the device.
    static std::string codeForDeviceLanguage(const std::string& deviceLanguage);

    // The position of the main scene that plays `storedCode` in the scene list: "MainDU" for
    // Dutch, "Main" for the rest; position 1 when the list holds only one main scene.
    static int mainSceneIndex(const std::vector<std::string>& sceneList,
                              const std::string& storedCode);

    SceneObject* loader = nullptr;
    SceneObject* langSelectArea = nullptr;
    std::string language = "nolang";
    LoadManager* lm = nullptr;

  private:
    void choose(const std::string& code);
    void handOver();
};

}  // namespace qm
