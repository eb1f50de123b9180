#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace qm {

// Facts about the device and small requests to the desktop. All static, main thread only; the
// app sets the overrides (language from --lang, clock for tests) before the game reads them.
class Device {
  public:
    // --- Language ---
    // The language the game sees: the override when one is set, else the environment's.
    // A lower-case two- or three-letter code ("tr", "en"), or "" when none is known.
    static std::string systemLanguage();
    // From LANGUAGE (its first usable entry), LC_ALL, LC_MESSAGES, LANG: the first one set
    // and non-empty decides. "C", "POSIX" and unparsable values give "".
    static std::string languageFromEnvironment();
    // "tr_TR.UTF-8" -> "tr", "de" -> "de", "C.UTF-8" / "POSIX" / "" -> "".
    static std::string languageOfLocale(std::string_view locale);
    // An empty code clears the override.
    static void setLanguageOverride(std::string_view code);

    // --- Version and clocks ---
    static std::string appVersion();
    // Steady, high-resolution counter in nanoseconds (arbitrary origin).
    static std::int64_t counterNanos();
    // The local clock: real time, or the fixed/offset time a test set.
    static std::chrono::system_clock::time_point now();
    // now() broken down in the local time zone.
    static std::tm localTime();
    static std::tm localTime(std::chrono::system_clock::time_point t);
    // now() returns exactly this until cleared.
    static void setFixedTime(std::chrono::system_clock::time_point t);
    // now() returns the real time shifted by this much (cancels a fixed time).
    static void setTimeOffset(std::chrono::system_clock::duration offset);
    // Back to the real clock.
    static void clearTimeOverride();

    // --- Desktop requests ---
    // Opens an http, https or mailto address in the desktop's browser or mail program
    // (SDL_OpenURL), or with the program set by setUrlOpener, started directly with the address
    // as its only argument. False for any other address or when it cannot be opened.
    static bool openUrl(std::string_view url);
    // The program openUrl starts instead of the desktop's opener (tests and headless runs use
    // "true"); empty or "xdg-open" goes back to the desktop's own.
    static void setUrlOpener(std::string_view program);
    // The last address openUrl accepted (empty when none), for scripted checks.
    static std::string lastOpenedUrl();

    // Desktop sharing: the text goes to the clipboard.
    static void shareText(std::string_view text);
    static std::string lastSharedText();

    // The system clipboard while SDL video runs; otherwise a clipboard kept in memory.
    static void setClipboardText(std::string_view text);
    static std::string clipboardText();

    // --- Input ---
    // Whether the player has a keyboard to spell with. Every desktop window has one; a build
    // for a touch-only device says no here.
    static bool hasKeyboard();
    static void setHasKeyboard(bool on);
};

}  // namespace qm
