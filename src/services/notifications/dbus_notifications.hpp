#pragma once
#include "services/notifications/notification_service.hpp"

namespace qm {

// The desktop's notification service (org.freedesktop.Notifications on the session bus).
class DbusNotifications : public NotificationService {
  public:
    bool notify(const std::string& title, const std::string& body) override;
};

}  // namespace qm
