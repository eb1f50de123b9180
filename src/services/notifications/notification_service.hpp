#pragma once
#include <string>

namespace qm {

// Puts a notification on the desktop now. Scheduling is the caller's: the game keeps its own
// pending reminders and hands each to the service when it is due.
class NotificationService {
  public:
    virtual ~NotificationService() = default;
    // False (with a log line) when the desktop could not be reached.
    virtual bool notify(const std::string& title, const std::string& body) = 0;
};

}  // namespace qm
