#pragma once
// The house-ad creatives the operator publishes on the game server and the game shows in its
// own ad panels. One text format serves the operator's file, the store, the game API's answer
// and the game's cache:
//
//   {"version": 3, "creatives": [{"title": {"EN": "...", "TR": "..."} or "...",
//     "picture": "art/...svg", "link": "https://...", "length": 15, "feature": "daily"}]}
//
// "feature" names a part of the game the creative advertises; the game leaves out a creative
// whose feature the player cannot reach yet.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm {

struct HouseAdCreative {
    std::string picture;
    // Title per language code ("TR", "EN", "ES", "DE", "RU", "DU"); "" holds a title given as
    // plain text, shown in every language.
    std::map<std::string, std::string> titles;
    std::string link;
    double length = 15;
    std::string feature;

    // The title in a language: its own, else English, else the plain one, else any.
    std::string titleIn(const std::string& code) const;
};

struct HouseAdList {
    static constexpr double kMaxLength = 120;
    static constexpr std::size_t kMaxCreatives = 50;
    static constexpr std::size_t kMaxTitleBytes = 200;
    static constexpr std::size_t kMaxLinkBytes = 500;

    int version = 0;
    std::vector<HouseAdCreative> creatives;

    // The whole document must be sound, or nothing is taken: the reason goes to `error`.
    static std::optional<HouseAdList> parse(const std::string& text, std::string& error);
    std::string toJson() const;

    // The checks of one field, shared by the server (which refuses) and the game (which skips).
    static bool knownLanguage(const std::string& code);
    static bool knownFeature(const std::string& feature);
    static bool safePicture(const std::string& picture);
    static bool safeLink(const std::string& link);
};

}  // namespace qm
