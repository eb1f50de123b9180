/*
 * Checks the static device calls: finding a language code in locale names and the environment,
 * fixing or shifting the clock, handing addresses to an opener program and sharing text by way of
 * the clipboard. Overrides set on Device outlast a single call, so the tests that set a language,
 * a clock or an opener clear it before they end, and LocaleEnv does the same for environment
 * variables. The clipboard is tested first without SDL video and then with it running.
 */
#include "engine/device/device.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "engine/log/log.hpp"

namespace qm {
namespace {

// Sets the four language variables for one test and puts the old values back afterwards.
class LocaleEnv {
  public:
    // An unset variable is saved as nullopt and an empty one as an empty string, so the destructor
    // can tell them apart and restore each as it was. The text is copied because a later setenv
    // may invalidate the pointer from getenv.
    LocaleEnv() {
        for (int i = 0; i < 4; ++i) {
            const char* v = ::getenv(kNames[i]);
            saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
        }
    }
    ~LocaleEnv() {
        for (int i = 0; i < 4; ++i) set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    void set(const char* name, const char* value) {
        // Null removes the variable, which lets the precedence table tell unset from empty. The 1
        // makes setenv replace a value that is already there.
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    void setAll(const char* language, const char* lcAll, const char* lcMessages, const char* lang) {
        set("LANGUAGE", language);
        set("LC_ALL", lcAll);
        set("LC_MESSAGES", lcMessages);
        set("LANG", lang);
    }

  private:
    static constexpr const char* kNames[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved_[4];
};

TEST(Device, LanguageOfLocale) {
    // The expected code is the lowercased part before the first separator, and it counts only with
    // two or three letters: FR_fr gives fr and fil_PH gives fil, while e, engl and 12 give an
    // empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"tr_TR.UTF-8", "tr"},
        {"en_US", "en"},
        {"de", "de"},
        {"ru_RU.KOI8-R", "ru"},
        {"nl_NL@euro", "nl"},
        {"FR_fr", "fr"},
        {"fil_PH", "fil"},
        {"pt-BR", "pt"},
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"", ""},
        {"e", ""},
        {"engl_US", ""},
        {"12_34", ""},
        {"_TR", ""},
    };
    for (const auto& [locale, code] : cases)
        EXPECT_EQ(Device::languageOfLocale(locale), code) << locale;
}

TEST(Device, LanguageFromEnvironmentPrecedence) {
    LocaleEnv env;
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang, *expected;
    };
    // The columns run from the strongest variable to the weakest, and the first nonempty one
    // decides. With LC_ALL at de_DE.UTF-8 the result is de, although LC_MESSAGES and LANG name
    // other languages.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "tr_TR.UTF-8", "tr"},
        {nullptr, nullptr, "es_ES.UTF-8", "tr_TR.UTF-8", "es"},
        {nullptr, "de_DE.UTF-8", "es_ES", "tr_TR", "de"},
        {"fr:en", "de_DE.UTF-8", "es_ES", "tr_TR", "fr"},
        {"C:ru", nullptr, nullptr, "tr_TR", "ru"},  // first usable entry of the list
        {"", nullptr, nullptr, "en_GB", "en"},      // empty is as good as unset
        {"", "", "", "en_GB", "en"},
        {nullptr, "C", nullptr, "tr_TR.UTF-8", ""},  // LC_ALL=C overrides LANG
        {nullptr, nullptr, nullptr, "POSIX", ""},
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        env.setAll(c.language, c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(Device::languageFromEnvironment(), c.expected)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(Device, LanguageOverrideWinsUntilCleared) {
    LocaleEnv env;
    env.setAll(nullptr, nullptr, nullptr, "tr_TR.UTF-8");
    Device::setLanguageOverride("FR");
    EXPECT_EQ(Device::systemLanguage(), "fr");
    // An empty override means none, so LANG decides again.
    Device::setLanguageOverride("");
    EXPECT_EQ(Device::systemLanguage(), "tr");
}

TEST(Device, ClockOverrides) {
    using namespace std::chrono;
    const auto t = sys_days{2024y / 3 / 9} + 22h + 15min + 5s;
    Device::setFixedTime(t);
    EXPECT_EQ(Device::now(), t);
    EXPECT_EQ(Device::now(), t) << "a fixed clock does not move";

    const auto offset = hours(24 * 3);
    // This must replace the fixed time: if t were still in force, the difference below would not
    // stay near three days.
    Device::setTimeOffset(offset);
    // The shifted clock keeps running and the two clocks are read at slightly different moments,
    // so the result is held to within a minute instead of compared exactly.
    auto shifted = Device::now() - system_clock::now();
    EXPECT_GT(shifted, offset - minutes(1));
    EXPECT_LT(shifted, offset + minutes(1));

    Device::clearTimeOverride();
    EXPECT_LT(abs(Device::now() - system_clock::now()), minutes(1));

    // Broken-down local time agrees with the C library for the same instant.
    std::time_t tt = system_clock::to_time_t(t);
    std::tm expected{};
    localtime_r(&tt, &expected);
    std::tm got = Device::localTime(t);
    EXPECT_EQ(got.tm_year, expected.tm_year);
    EXPECT_EQ(got.tm_yday, expected.tm_yday);
    EXPECT_EQ(got.tm_hour, expected.tm_hour);
    EXPECT_EQ(got.tm_min, 15);
}

TEST(Device, CounterIsMonotonicNanoseconds) {
    std::int64_t a = Device::counterNanos();
    std::int64_t b = Device::counterNanos();
    // Two reads may fall on the same tick, so equal values are allowed.
    EXPECT_LE(a, b);
    EXPECT_GT(a, 0);
}

TEST(Device, AppVersionIsTheBuiltOne) {
    EXPECT_EQ(Device::appVersion(), QM_APP_VERSION);
}

TEST(Device, OpenUrlAcceptsOnlyWebAndMailAddresses) {
    Device::setUrlOpener("true");  // stands in for the desktop opener
    // The scheme decides, in capitals or not: http, https and mailto pass, other schemes and a
    // bare host name do not. A line break is refused even after an allowed scheme.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/page?q=1&x=$(reboot)", true},
        {"HTTP://example.org", true},
        {"mailto:help@example.org?subject=Hi", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-h", false},
        {"", false},
        {"https://example.org/\nsecond line", false},
        {"example.org", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(Device::openUrl(url), ok) << url;
    // Six refused addresses follow the mailto one in the table, so this also shows that a refusal
    // leaves the last opened address alone.
    EXPECT_EQ(Device::lastOpenedUrl(), "mailto:help@example.org?subject=Hi");

    Device::setUrlOpener("qm-no-such-opener-program");
    EXPECT_FALSE(Device::openUrl("https://example.org"));
    Device::setUrlOpener("");
}

TEST(Device, ShareAndClipboardWithoutVideoStayInMemory) {
    // Drops lines logged by earlier tests, so that the loop below sees only those of this one.
    Log::takeLines();
    Device::setClipboardText("copied");
    EXPECT_EQ(Device::clipboardText(), "copied");

    const std::string longText(300, 'w');
    Device::shareText(longText);
    EXPECT_EQ(Device::lastSharedText(), longText);
    EXPECT_EQ(Device::clipboardText(), longText);
    bool logged = false;
    for (const auto& l : Log::takeLines()) {
        // Looking for the first 60 characters also catches a log line that holds a shortened copy
        // of the text.
        EXPECT_EQ(l.find(longText.substr(0, 60)), std::string::npos) << "long share body logged";
        if (l.rfind("share", 0) == 0) logged = true;
    }
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// Reads the shared text back twice, straight from SDL and through Device, to show that it reached
// SDL's clipboard. The 0 passed to setenv keeps a video driver that was already chosen outside the
// test.
TEST(DeviceVideo, ClipboardGoesThroughSdlWhileVideoRuns) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    Device::shareText("Quillmere: try this clue");
    char* raw = SDL_GetClipboardText();
    std::string inSdl = raw ? raw : "";
    // SDL hands over ownership of the text, so it is copied into a string first and then released
    // with SDL_free.
    SDL_free(raw);
    EXPECT_EQ(inSdl, "Quillmere: try this clue");
    EXPECT_EQ(Device::clipboardText(), "Quillmere: try this clue");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace qm
