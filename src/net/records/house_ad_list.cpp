/*
 * Reads, checks and writes the house-ad list as JSON text. parse first settles the shape of the
 * document, then runs each creative through the field checks, and hands back the full list or
 * nothing plus a reason. toJson writes the same field names, so a parsed list can be stored and
 * read again. The field checks are static and hold no state, so other code can call them on single
 * values. titleIn works on the titles map that parse fills.
 */
#include "net/records/house_ad_list.hpp"

#include <nlohmann/json.hpp>

namespace qm {

namespace {

using Json = nlohmann::ordered_json;

// Codes match exactly, so "en" is refused, and in parse one unknown code refuses the whole
// document.
constexpr const char* kLanguages[] = {"TR", "EN", "ES", "DE", "RU", "DU"};
constexpr const char* kFeatures[] = {"daily", "butterfly"};

bool hasControl(const std::string& s) {
    for (char c : s) {
        // Plain char may be signed; without the cast the bytes of UTF-8 letters from 0x80 up would
        // be negative and count as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return true;
    }
    return false;
}

}  // namespace

std::string HouseAdCreative::titleIn(const std::string& code) const {
    // With titles for DE and TR only, asking for RU misses RU, EN and the plain title, then falls
    // to the map's first key in sorted order, DE.
    for (const std::string& key : {code, std::string("EN"), std::string()})
        if (auto it = titles.find(key); it != titles.end()) return it->second;
    return titles.empty() ? std::string() : titles.begin()->second;
}

bool HouseAdList::knownLanguage(const std::string& code) {
    for (const char* l : kLanguages)
        if (code == l) return true;
    return false;
}

bool HouseAdList::knownFeature(const std::string& feature) {
    for (const char* f : kFeatures)
        if (feature == f) return true;
    return false;
}

bool HouseAdList::safePicture(const std::string& picture) {
    // A picture the game ships: a relative path under art/, never out of the asset folder.
    if (picture.rfind("art/", 0) != 0 || picture.size() > 200 || hasControl(picture)) return false;
    // The ".." test matches anywhere, so a harmless name such as "art/a..b.png" is refused too.
    if (picture.find("..") != std::string::npos || picture.find('\\') != std::string::npos ||
        picture.find("//") != std::string::npos)
        return false;
    auto ends = [&](const char* ext) {
        // The strict size test runs first, so the subtraction of the unsigned sizes cannot wrap
        // around.
        const std::string e = ext;
        return picture.size() > e.size() &&
               picture.compare(picture.size() - e.size(), e.size(), e) == 0;
    };
    return ends(".svg") || ends(".png");
}

bool HouseAdList::safeLink(const std::string& link) {
    if (link.empty()) return true;
    if (link.size() > kMaxLinkBytes || hasControl(link) || link.find(' ') != std::string::npos)
        return false;
    for (const char* scheme : {"https://", "http://"}) {
        const std::string s = scheme;
        if (link.rfind(s, 0) == 0 && link.size() > s.size()) return true;
    }
    return false;
}

std::optional<HouseAdList> HouseAdList::parse(const std::string& text, std::string& error) {
    // The false turns exceptions off; broken text comes back as a discarded value, tested next.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    // A bare array is accepted as the list itself, with version left at 0; an object must carry it
    // under "creatives". The pointer looks into doc, which has to outlive it.
    const Json* list = &doc;
    HouseAdList out;
    if (doc.is_object()) {
        auto v = doc.find("version");
        if (v != doc.end()) {
            // The range is tested as long long before narrowing to int, so 3000000000 is refused
            // instead of turning into another number.
            if (!v->is_number_integer() || v->get<long long>() < 0 ||
                v->get<long long>() > INT32_MAX) {
                error = "\"version\" is not a whole number";
                return std::nullopt;
            }
            out.version = v->get<int>();
        }
        auto c = doc.find("creatives");
        if (c == doc.end()) {
            error = "no \"creatives\" list";
            return std::nullopt;
        }
        list = &*c;
    }
    if (!list->is_array()) {
        error = "the creatives are not a list";
        return std::nullopt;
    }
    if (list->size() > kMaxCreatives) {
        error = "more than " + std::to_string(kMaxCreatives) + " creatives";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& c = (*list)[i];
        const std::string where = "creative " + std::to_string(i + 1) + ": ";
        // Stores the reason and yields the empty result in one step, so one bad creative drops
        // those already read. Positions count from 1 in the message; on success error is left
        // untouched.
        auto fail = [&](const std::string& why) {
            error = where + why;
            return std::nullopt;
        };
        if (!c.is_object()) return fail("not an object");
        HouseAdCreative h;
        auto title = c.find("title");
        // is_string has to come first, because get_ref throws on a value of another type.
        auto goodTitle = [](const Json& t) {
            return t.is_string() && !t.get_ref<const std::string&>().empty() &&
                   t.get_ref<const std::string&>().size() <= kMaxTitleBytes &&
                   !hasControl(t.get_ref<const std::string&>());
        };
        if (title == c.end()) return fail("no \"title\"");
        if (title->is_string()) {
            if (!goodTitle(*title))
                return fail("the title is empty, too long or has control characters");
            h.titles[""] = title->get<std::string>();
        } else if (title->is_object() && !title->empty()) {
            for (const auto& [code, t] : title->items()) {
                if (!knownLanguage(code))
                    return fail("\"" + code + "\" is not a language of the game");
                if (!goodTitle(t))
                    return fail("the " + code + " title is empty, too long or not a text");
                h.titles[code] = t.get<std::string>();
            }
        } else {
            return fail("the title is neither a text nor a text per language");
        }
        // Absent or null keeps the default and counts as fine; only a value of another type gives
        // false. The content checks follow at the call.
        auto field = [&](const char* name, std::string& into) {
            auto it = c.find(name);
            if (it == c.end() || it->is_null()) return true;
            if (!it->is_string()) return false;
            into = it->get<std::string>();
            return true;
        };
        if (!field("picture", h.picture) || (!h.picture.empty() && !safePicture(h.picture)))
            return fail("the picture must be a shipped picture under art/ (.svg or .png)");
        if (!field("link", h.link) || !safeLink(h.link))
            return fail("the link must be an http or https address");
        if (!field("feature", h.feature) || (!h.feature.empty() && !knownFeature(h.feature)))
            return fail("unknown feature \"" + h.feature + "\"");
        // Unlike the text fields, a null length is refused; only an absent one keeps the default
        // of 15.
        if (auto len = c.find("length"); len != c.end()) {
            if (!len->is_number()) return fail("the length is not a number of seconds");
            h.length = len->get<double>();
        }
        if (!(h.length >= 1 && h.length <= kMaxLength))
            return fail("the length must be 1 to " + std::to_string(static_cast<int>(kMaxLength)) +
                        " seconds");
        out.creatives.push_back(std::move(h));
    }
    return out;
}

std::string HouseAdList::toJson() const {
    Json doc = Json::object();
    doc["version"] = version;
    Json list = Json::array();
    for (const HouseAdCreative& c : creatives) {
        Json j = Json::object();
        // A lone plain title goes back out as a string, the form parse files under the empty key.
        if (c.titles.size() == 1 && c.titles.count("")) {
            j["title"] = c.titles.at("");
        } else {
            Json t = Json::object();
            for (const auto& [code, text] : c.titles)
                if (!code.empty()) t[code] = text;
            // A plain title beside per-language ones stands for the languages not given.
            if (auto plain = c.titles.find(""); plain != c.titles.end() && !t.contains("EN"))
                t["EN"] = plain->second;
            j["title"] = t;
        }
        // Empty fields are left out, which parse reads back as empty.
        if (!c.picture.empty()) j["picture"] = c.picture;
        if (!c.link.empty()) j["link"] = c.link;
        j["length"] = c.length;
        if (!c.feature.empty()) j["feature"] = c.feature;
        list.push_back(std::move(j));
    }
    doc["creatives"] = std::move(list);
    // Compact output on one line. Invalid UTF-8 in a text is replaced; the default handler would
    // throw instead.
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace qm
