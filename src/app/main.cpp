/*
 * Parses the command line and either answers at once or runs the game; options that cannot be read
 * exit with 2.
 */
#include <cstdio>
#include <iostream>

#include "app/app.hpp"
#include "app/options.hpp"
#include "services/notifications/dbus_notifications.hpp"

int main(int argc, char** argv) {
    qm::Options options;
    std::string error;
    if (!qm::parseOptions(argc, argv, options, error)) {
        std::cerr << "quillmere: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << qm::usageText();
        return 0;
    }
    if (options.version) {
        std::cout << "quillmere " << QM_APP_VERSION << "\n";
        return 0;
    }
    // Handled before App exists, so sending a notification opens no data folder and starts no
    // engine.
    if (options.notification) {
        qm::DbusNotifications desktop;
        return desktop.notify(options.notification->first, options.notification->second) ? 0 : 1;
    }
    qm::App app(std::move(options));
    return app.run();
}
