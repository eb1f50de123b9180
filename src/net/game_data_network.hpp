#pragma once
#include <string>

#include "engine/http/http_response.hpp"
#include "engine/scene/component.hpp"
#include "net/records/result_codes.hpp"
#include "net/request_set.hpp"

namespace qm {

class PermData;
class Scene;

// The player's account on the game server: registration with an e-mail (the server issues the
// password), loading the saved progress on any device, and the progress pushes while an account
// exists. The save panel (GameButtonsManager) collects the input and shows the outcome.
class GameDataNetwork : public Component {
  public:
    static constexpr double kRequestTimeout = 5.0;

    const char* typeName() const override { return "GameDataNetwork"; }
    void awake() override;
    void onDestroy() override;

    // The one of the scene (it lives on "networkControls"), or nullptr.
    static GameDataNetwork* find(Scene& scene);

    std::string api;  // the account API base; from the settings file at awake
    std::string newPlayer = "/buser/player/newplayer";
    std::string loadPlayer = "/buser/player/login";
    std::string updatePlayer = "/buser/player/updatedata";
    std::string comment = "/buser/comment";

    void createNewPlayer(const std::string& email);
    void loadPlayerData(const std::string& email, const std::string& password,
                        bool runAtBackground);
    // With the stored e-mail and password; nothing without both.
    void loadPlayerData(bool runAtBackground);
    void updateServer();
    void updateServer(const std::string& email, const std::string& password);

    size_t requestsInFlight() const { return requests_.size(); }

  private:
    void newPlayerResult(const HttpResponse& r);
    void loadResult(const HttpResponse& r, bool runAtBackground);
    static PermData* perm();

    RequestSet requests_;
};

}  // namespace qm
