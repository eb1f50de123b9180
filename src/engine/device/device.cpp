/*
 * Keeps one process-wide state of overrides, last requests and a clipboard copy; the setters
 * change it, and the getters look there before or after asking the environment, the clock or SDL.
 * An address to open is checked for its scheme and for control characters, then goes either to SDL
 * or to a directly started program, whose process id is kept until a later request collects it.
 * The state has no lock, so calls must not run on several threads at once.
 */
#include "engine/device/device.hpp"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/log/address_text.hpp"
#include "engine/log/log.hpp"

extern char** environ;

namespace qm {
namespace {

constexpr const char* kDefaultOpener = "xdg-open";

struct DeviceState {
    std::string languageOverride;
    std::optional<std::chrono::system_clock::time_point> fixedTime;
    std::chrono::system_clock::duration offset{};
    std::string opener = kDefaultOpener;
    std::string lastUrl;
    std::string lastShared;
    std::string clipboard;
    // Process ids of started openers that waitpid has not yet collected.
    std::vector<pid_t> children;
    bool keyboard = true;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
DeviceState& state() {
    static DeviceState s;
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed: tolower is undefined for the negative values a plain
    // char can hold.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && lower(s.substr(0, prefix.size())) == prefix;
}

// Openers that already finished are collected here so none stays a zombie for long.
void reapChildren() {
    auto& kids = state().children;
    for (auto it = kids.begin(); it != kids.end();) {
        int status = 0;
        pid_t r = ::waitpid(*it, &status, WNOHANG);
        // Zero means the child still runs and stays in the list. A negative result means it cannot
        // be waited for, so keeping its id would serve nothing.
        if (r == *it || r < 0) {
            it = kids.erase(it);
        } else {
            ++it;
        }
    }
}

// SDL's clipboard belongs to the video subsystem; without it the clipboard methods use the copy in
// memory.
bool sdlVideo() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

std::string Device::languageOfLocale(std::string_view locale) {
    // Without a separator the position is npos and substr takes the whole text. "pt-BR" stops at
    // the hyphen and leaves "pt".
    size_t end = locale.find_first_of("_.@-");
    std::string_view lang = locale.substr(0, end);
    if (lang.size() < 2 || lang.size() > 3) return "";  // also rules out "C"
    for (char c : lang) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return "";
    }
    std::string code = lower(lang);
    if (code == "posix") return "";
    return code;
}

std::string Device::languageFromEnvironment() {
    // LANGUAGE is a priority list ("fr:en"); like gettext, it is skipped when it holds nothing
    // usable. The locale variables decide by precedence: the first one set wins even if it is "C".
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        // Goes through the entries from left to right: "C:fr_FR:en" gives nothing for "C", then
        // returns "fr" without reaching "en".
        std::string_view rest(list);
        while (!rest.empty()) {
            size_t colon = rest.find(':');
            std::string code = languageOfLocale(rest.substr(0, colon));
            if (!code.empty()) return code;
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // Returns even when the result is empty: LC_ALL=C with LANG=tr_TR gives "", not "tr".
        if (v && *v) return languageOfLocale(v);
    }
    return "";
}

std::string Device::systemLanguage() {
    const std::string& o = state().languageOverride;
    return o.empty() ? languageFromEnvironment() : o;
}

// The code is lowered but not parsed, so pass "tr" and not "tr_TR", which would be kept as
// "tr_tr".
void Device::setLanguageOverride(std::string_view code) {
    state().languageOverride = lower(code);
}

std::string Device::appVersion() {
    return QM_APP_VERSION;
}

// Reads the steady clock, so neither the time overrides nor a change of the system time moves it.
// Only differences between two readings mean something.
std::int64_t Device::counterNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::chrono::system_clock::time_point Device::now() {
    const DeviceState& s = state();
    // A fixed time wins over the offset and makes the clock stand still.
    if (s.fixedTime) return *s.fixedTime;
    return std::chrono::system_clock::now() + s.offset;
}

std::tm Device::localTime() {
    return localTime(now());
}

std::tm Device::localTime(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    // The _r form fills the caller's struct, not a buffer shared by the whole process.
    localtime_r(&tt, &tm);
    return tm;
}

void Device::setFixedTime(std::chrono::system_clock::time_point t) {
    state().fixedTime = t;
}

void Device::setTimeOffset(std::chrono::system_clock::duration offset) {
    // Must be dropped, or now() would keep returning the fixed time and never reach the offset.
    state().fixedTime.reset();
    state().offset = offset;
}

void Device::clearTimeOverride() {
    state().fixedTime.reset();
    state().offset = {};
}

bool Device::openUrl(std::string_view url) {
    reapChildren();
    // What the log may show of it: no user information or query, and not without end.
    const std::string shown = loggableAddress(url.substr(0, 200));
    if (!(startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://") ||
          startsWithNoCase(url, "mailto:"))) {
        Log::warn("openUrl: refused an address that is not http, https or mailto: " + shown);
        return false;
    }
    // This also catches a zero byte, which would cut the address short once it is passed on as a C
    // string.
    for (char c : url) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            Log::warn("openUrl: refused an address with control characters");
            return false;
        }
    }
    DeviceState& s = state();
    std::string target(url);
    // Compares the contents, so setting "xdg-open" by name also takes the SDL path and starts no
    // child here.
    if (s.opener == kDefaultOpener) {
        // The desktop's own way to open an address: its browser, or its mail program.
        if (SDL_OpenURL(target.c_str()) != 0) {
            Log::warn(std::string("openUrl: the desktop cannot open it: ") + SDL_GetError());
            return false;
        }
        s.lastUrl = target;
        Log::info("openUrl: " + shown);
        return true;
    }
    // An argument vector, never a shell: the address cannot become a command.
    char* argv[] = {s.opener.data(), target.data(), nullptr};
    pid_t pid = 0;
    // Looks the program up in PATH and returns the error number itself, which is why rc and not
    // errno goes to strerror. Success means only that the program started; its exit status is not
    // examined.
    int rc = ::posix_spawnp(&pid, s.opener.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::warn("openUrl: cannot start " + s.opener + ": " + std::strerror(rc));
        return false;
    }
    s.children.push_back(pid);
    s.lastUrl = target;
    Log::info("openUrl: " + shown);
    return true;
}

void Device::setUrlOpener(std::string_view program) {
    state().opener = program.empty() ? kDefaultOpener : std::string(program);
}

std::string Device::lastOpenedUrl() {
    return state().lastUrl;
}

void Device::shareText(std::string_view text) {
    state().lastShared = std::string(text);
    setClipboardText(text);
    // Longer or multi-line text is logged by its size alone, which keeps a share to one short log
    // line.
    if (text.size() <= 80 && text.find('\n') == std::string_view::npos) {
        Log::info("share: " + std::string(text));
    } else {
        Log::info("share: " + std::to_string(text.size()) + " bytes of text to the clipboard");
    }
}

std::string Device::lastSharedText() {
    return state().lastShared;
}

void Device::setClipboardText(std::string_view text) {
    DeviceState& s = state();
    // Stored before SDL is asked, so the text is still held in memory when SDL is not running or
    // refuses it.
    s.clipboard = std::string(text);
    if (sdlVideo() && SDL_SetClipboardText(s.clipboard.c_str()) != 0) {
        Log::debug(std::string("clipboard: SDL refused the text: ") + SDL_GetError());
    }
}

std::string Device::clipboardText() {
    DeviceState& s = state();
    if (sdlVideo() && SDL_HasClipboardText()) {
        // SDL allocates this text for the caller, so it is copied and then released with SDL_free.
        // The copy in memory answers when the system clipboard has no text or the read gives null.
        char* t = SDL_GetClipboardText();
        if (t) {
            std::string out(t);
            SDL_free(t);
            return out;
        }
    }
    return s.clipboard;
}

bool Device::hasKeyboard() {
    return state().keyboard;
}

void Device::setHasKeyboard(bool on) {
    state().keyboard = on;
}

}  // namespace qm
