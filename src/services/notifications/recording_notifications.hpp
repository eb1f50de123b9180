#pragma once
#include <string>
#include <utility>
#include <vector>

#include "services/notifications/notification_service.hpp"

namespace qm {

// Keeps what would have gone to the desktop, for tests.
class RecordingNotifications : public NotificationService {
  public:
    bool notify(const std::string& title, const std::string& body) override {
        shown.emplace_back(title, body);
        return true;
    }
    std::vector<std::pair<std::string, std::string>> shown;
};

}  // namespace qm
