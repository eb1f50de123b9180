#include "server/background_thread.hpp"

#include <pthread.h>
#include <signal.h>

namespace qm::server {

void BackgroundThread::enter(const std::string& name) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    // Linux keeps 15 characters of a thread's name.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

}  // namespace qm::server
