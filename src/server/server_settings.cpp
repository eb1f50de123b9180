/*
 * Works out where the server keeps its files and reads the operator's JSON settings over the
 * values already in place. loadFile parses the document and gives each known name to take, which
 * checks the type and leaves the field alone when the name is absent. The first problem ends the
 * reading, and its text comes back with the file's path in front.
 */
#include "server/server_settings.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace qm::server {

// A variable that is set but empty counts as unset. With neither variable the folder lies under
// the current directory.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (std::filesystem::path(xdg) / "quillmere-server").string();
    const char* home = std::getenv("HOME");
    return (std::filesystem::path(home && *home ? home : ".") / ".local/share/quillmere-server")
        .string();
}

std::string ServerSettings::settingsFile() const {
    return (std::filesystem::path(dataDir) / "settings.json").string();
}
std::string ServerSettings::storeFile() const {
    return (std::filesystem::path(dataDir) / "server.sqlite").string();
}
std::string ServerSettings::logFile() const {
    return (std::filesystem::path(dataDir) / "server.log").string();
}

namespace {

// A missing name is a success. A text where a number belongs, such as "gamePort": "80", gives the
// error "gamePort": not a whole number.
template <class T>
bool take(const nlohmann::json& doc, const char* name, T& out, std::string& error) {
    auto it = doc.find(name);
    if (it == doc.end()) return true;
    try {
        if constexpr (std::is_same_v<T, std::string>) {
            if (!it->is_string()) throw std::runtime_error("not a text");
            out = it->get<std::string>();
        } else {
            // A number written with a fraction, even 8080.0, is parsed as floating point and
            // refused.
            if (!it->is_number_integer() && !it->is_number_unsigned())
                throw std::runtime_error("not a whole number");
            auto v = it->get<long long>();
            if (v < 0) throw std::runtime_error("negative");
            out = static_cast<T>(v);
        }
        return true;
    } catch (const std::exception& e) {
        error = std::string("\"") + name + "\": " + e.what();
        return false;
    }
}

}  // namespace

// Fields are written as they are read, so after a false the ones before the bad setting already
// hold the file's values.
bool ServerSettings::loadFile(const std::string& path, std::string& error, bool mustExist) {
    std::ifstream in(path);
    if (!in) {
        // Only a file that does not exist is excused; one that exists but cannot be opened is an
        // error even when mustExist is false.
        if (!mustExist && !std::filesystem::exists(path)) return true;
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off; broken text comes back as a discarded value instead.
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = path + " is not a JSON object";
        return false;
    }
    bool ok =
        take(doc, "bind", bind, error) && take(doc, "accountPort", accountPort, error) &&
        take(doc, "gamePort", gamePort, error) && take(doc, "tlsCertFile", tlsCertFile, error) &&
        take(doc, "tlsKeyFile", tlsKeyFile, error) &&
        take(doc, "workerThreads", workerThreads, error) &&
        take(doc, "maxBodyBytes", maxBodyBytes, error) &&
        take(doc, "registrationsPerAddress", registrationsPerAddress, error) &&
        take(doc, "registrationsPerEmail", registrationsPerEmail, error) &&
        take(doc, "loginsPerAddress", loginsPerAddress, error) &&
        take(doc, "loginsPerEmail", loginsPerEmail, error) &&
        take(doc, "commentsPerAddress", commentsPerAddress, error) &&
        take(doc, "commentsPerEmail", commentsPerEmail, error) &&
        take(doc, "scoreSavesPerMinute", scoreSavesPerMinute, error) &&
        take(doc, "rowsAround", rowsAround, error) && take(doc, "inboxLimit", inboxLimit, error) &&
        take(doc, "keptVersions", keptVersions, error) &&
        take(doc, "passwordOpsLimit", passwordOpsLimit, error) &&
        take(doc, "passwordMemLimit", passwordMemLimit, error);
    if (!ok) error = path + ": " + error;
    // Only the upper end needs a test, since take has refused negative numbers.
    if (ok && (accountPort > 65535 || gamePort > 65535)) {
        error = path + ": a port is above 65535";
        ok = false;
    }
    return ok;
}

}  // namespace qm::server
