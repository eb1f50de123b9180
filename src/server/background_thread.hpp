#pragma once
#include <string>

namespace qm::server {

// What every thread the server starts does first: it leaves the stop signals to the thread
// that waits for them, and takes a name that `top -H` and perf show.
class BackgroundThread {
  public:
    static void enter(const std::string& name);
};

}  // namespace qm::server
