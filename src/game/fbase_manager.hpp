#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/component.hpp"
#include "services/remote_config/remote_config_service.hpp"

namespace qm {

// Starts the remote configuration service: registers every default when the scene loads, then,
// once the consent step is over, fetches and activates the remote values. Lives on the controller
// object; RemoteDataManager reads the defaults kept here when the service cannot answer.
class FBaseManager : public Component {
  public:
    const char* typeName() const override { return "FBaseManager"; }
    void awake() override;
    void start() override;
    void onDestroy() override;
    ~FBaseManager() override;

    bool fetchCompleted = false;
    bool fetchedOK = false;
    std::map<std::string, std::int32_t> defaultsBackup;

    void setDefaultConfigs();
    void initFB();
    void remoteInit();
    void fetchIt();
    void FetchComplete(RemoteFetchOutcome fetchTask);
    // Push messages are not delivered on this platform yet; the handlers stay for that day.
    void OnTokenReceived(const std::string& sender, const std::string& token);
    void OnMessageReceived(const std::string& sender, const std::string& message);

  private:
    void dependenciesChecked(RemoteDependencyStatus status);
    // Completions of a destroyed manager are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qm
