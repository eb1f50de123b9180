// Every text the scene files draw must stand out from what lies behind it: a contrast ratio of
// at least 4.5:1 (relative luminance as the web accessibility guidelines define it). The
// backdrop of a label is the nearest Image behind it: an earlier sibling or an ancestor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Reads the scene files as plain JSON, without running the game, and measures how well each label
// stands out. Expander resolves includes and templates into one tree, Checker walks that tree in
// drawing order and works out where each object lies with placeIn, and check blends the flat
// colours under a label's centre and records an Offender when the contrast is too low. The rules
// for expanding and placing repeat those of the scene loader and have to stay in step with it. The
// last test compares colour pairs directly, without a layout.
const fs::path kScenes = fs::path(QM_SOURCE_ASSET_DIR) / "scenes";
constexpr double kMinContrast = 4.5;

// Channels run from 0 to 1. The default is opaque white, which leaves a colour unchanged in
// times().
struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;
};

// Reads #rrggbb or #rrggbbaa and gives nothing for any other length or start. "#ff7a59" becomes 1,
// 0.478 and 0.349 with alpha 1.
std::optional<Rgba> parseColor(const std::string& s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    auto byte = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0; };
    try {
        return Rgba{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0};
    } catch (...) {
        // stoi throws when a pair does not start with a number; that ends as no colour, like a
        // wrong length.
        return std::nullopt;
    }
}

Rgba times(Rgba a, Rgba b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Turns an sRGB channel into linear light, because luminance may only be summed over linear
// values. The grey 0x77 is 0.467 as stored and about 0.184 linear.
double channel(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The weights add up to 1, so white gives 1 and black 0.
double luminance(Rgba c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
// Sorting by luminance makes the order of the arguments irrelevant, and the 0.05 keeps black from
// dividing by zero: white on black is 1.05 / 0.05 = 21.
double contrast(Rgba a, Rgba b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string hex(Rgba c) {
    char buf[8];
    // The buffer fits the hash sign, six digits and the closing zero exactly. Rounding, not
    // cutting, gives a parsed colour its own digits back.
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", int(std::lround(c.r * 255)),
                  int(std::lround(c.g * 255)), int(std::lround(c.b * 255)));
    return buf;
}

json readJson(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    // The false turns exceptions off, so bad JSON comes back as a discarded value and is reported
    // as a failure with the file's name while the test goes on.
    json doc = json::parse(ss.str(), nullptr, false);
    if (!in || doc.is_discarded()) ADD_FAILURE() << "cannot read " << p;
    return doc;
}

// Expands "include" and "use" the way the scene loader does: the template's keys, then the
// object's own keys over them (one level deep).
class Expander {
  public:
    // Loads the shared template files first and the scene's own templates last, so on equal names
    // the later file wins and the scene wins over all files.
    explicit Expander(const json& sceneDoc) {
        if (auto it = sceneDoc.find("templateFiles"); it != sceneDoc.end())
            for (const json& f : *it) {
                const json file = readJson(kScenes / f.get<std::string>());
                // A file that could not be read is no object and adds no templates.
                if (file.is_object())
                    for (auto t = file.begin(); t != file.end(); ++t)
                        templates_[t.key()] = t.value();
            }
        if (auto it = sceneDoc.find("templates"); it != sceneDoc.end())
            if (it->is_object())
                for (auto t = it->begin(); t != it->end(); ++t) templates_[t.key()] = t.value();
    }
    // Files included so far, in the order met. The screen test uses the list to find object files
    // that no scene reaches.
    std::vector<std::string> includes;

    // Returns an expanded copy of the object and its children. Templates it meets on the way stay
    // registered, so the order of the children matters.
    json expand(const json& raw, int depth = 0) {
        // Ends the recursion when files include each other in a circle.
        if (depth > 64) return json::object();
        json def = raw;
        // The file's content takes the place of the whole object, so other keys written beside
        // "include" do not count.
        if (def.contains("include")) {
            includes.push_back(def["include"].get<std::string>());
            def = readJson(kScenes / def["include"].get<std::string>());
        }
        // Runs after the include, so the included object may itself use a template.
        def = applyUse(def, 0);
        // An object file's own templates serve its children and what follows.
        if (auto it = def.find("templates"); it != def.end() && it->is_object())
            for (auto t = it->begin(); t != it->end(); ++t) templates_[t.key()] = t.value();
        if (def.contains("children")) {
            json kids = json::array();
            for (const json& c : def["children"]) kids.push_back(expand(c, depth + 1));
            def["children"] = kids;
        }
        return def;
    }

  private:
    // Resolves the template's own "use" first and then lays the object's keys on top. If an object
    // uses A and A uses B, the keys come from B, then A, then the object. The depth limit stops
    // templates that use each other.
    json applyUse(const json& def, int depth) {
        if (!def.contains("use") || depth > 16) return def;
        auto it = templates_.find(def["use"].get<std::string>());
        if (it == templates_.end()) {
            ADD_FAILURE() << "unknown template " << def["use"];
            return def;
        }
        json base = applyUse(it->second, depth + 1);
        // Whole values are replaced, not merged: an object with its own "components" loses the
        // template's entire list. "use" is left out because it has been resolved.
        for (auto& [k, v] : def.items())
            if (k != "use") base[k] = v;
        return base;
    }
    std::map<std::string, json> templates_;
};

// Lives as long as the program, so listOf can return a reference to it when an object has no such
// list.
const json kNone = json::array();

const json& listOf(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_array() ? *it : kNone;
}

// Gives the first component of the type, or null. The pointer leads into obj and is good only
// while obj stays alive and unchanged.
const json* component(const json& obj, const std::string& type) {
    for (const json& c : listOf(obj, "components"))
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// The tint of the object, applied to both its image and its label. Alpha comes from two places
// that multiply: "#ffffff80" with "alpha" 0.5 ends near 0.25. A colour that cannot be read counts
// as white.
Rgba objectTint(const json& obj) {
    Rgba t = parseColor(obj.value("color", "#ffffff")).value_or(Rgba{});
    t.a *= obj.value("alpha", 1.0);
    return t;
}

// The flat colour an object paints, if it paints one: a plain Image (pictures have no single
// colour and are looked through).
std::optional<Rgba> paintOf(const json& obj) {
    const json* img = component(obj, "Image");
    // An image that names a sprite is a picture and paints no flat colour here.
    if (!img || !img->value("sprite", "").empty()) return std::nullopt;
    return times(parseColor(img->value("color", "#ffffff")).value_or(Rgba{}), objectTint(obj));
}

struct Offender {
    std::string where;
    std::string text;
    double ratio;
};

struct Vec {
    double x = 0, y = 0;
};

// A single number stands for both axes, so "scale": 2 means 2 by 2. Anything that is neither a
// number nor a list of two gives the fallback.
Vec vecOf(const json& obj, const char* key, Vec fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (it->is_number()) return {it->get<double>(), it->get<double>()};
    if (it->is_array() && it->size() == 2) return {(*it)[0].get<double>(), (*it)[1].get<double>()};
    return fallback;
}

// Where an object lies on the screen, the way scene objects place themselves in their parent
// (rotation left out: a turned label still sits over the same backdrop).
struct Place {
    Vec origin;  // world position of the local origin (the pivot)
    Vec scale{1, 1};
    Vec lo, hi;  // local rectangle around the pivot
    Vec worldLo() const { return {origin.x + scale.x * lo.x, origin.y + scale.y * lo.y}; }
    Vec worldHi() const { return {origin.x + scale.x * hi.x, origin.y + scale.y * hi.y}; }
    bool covers(Vec p) const {
        // A negative scale swaps the corners, hence the min and max; the half unit of slack
        // absorbs rounding at the edges.
        Vec a = worldLo(), b = worldHi();
        return p.x >= std::min(a.x, b.x) - 0.5 && p.x <= std::max(a.x, b.x) + 0.5 &&
               p.y >= std::min(a.y, b.y) - 0.5 && p.y <= std::max(a.y, b.y) + 0.5;
    }
    Vec centre() const {
        Vec a = worldLo(), b = worldHi();
        return {(a.x + b.x) / 2, (a.y + b.y) / 2};
    }
};

// Places a child inside its parent. On a 540 x 960 screen, a child at [0, -300] with size [200,
// 80] and default anchors has its pivot at (270, 180) and covers 170 to 370 across and 140 to 220
// upwards.
Place placeIn(const Place& parent, const json& obj) {
    Vec aMin{0.5, 0.5}, aMax{0.5, 0.5};
    // "anchor" sets both ends at once; anchorMin and anchorMax are read afterwards and win over
    // it.
    if (obj.contains("anchor")) aMin = aMax = vecOf(obj, "anchor", aMin);
    aMin = vecOf(obj, "anchorMin", aMin);
    aMax = vecOf(obj, "anchorMax", aMax);
    Vec pos = vecOf(obj, "position", {0, 0}), size = vecOf(obj, "size", {100, 100});
    Vec pivot = vecOf(obj, "pivot", {0.5, 0.5}), scale = vecOf(obj, "scale", {1, 1});
    Vec psize{parent.hi.x - parent.lo.x, parent.hi.y - parent.lo.y};
    // The size is added to the span between the anchors. Anchors 0 to 1 with size 0 fill the
    // parent, and equal anchors leave just the size.
    Vec full{(aMax.x - aMin.x) * psize.x + size.x, (aMax.y - aMin.y) * psize.y + size.y};
    Vec at{parent.lo.x + (aMin.x + (aMax.x - aMin.x) * pivot.x) * psize.x + pos.x,
           parent.lo.y + (aMin.y + (aMax.y - aMin.y) * pivot.y) * psize.y + pos.y};
    Place p;
    // The offset is scaled by the parent only; the child's own scale acts on its rectangle and on
    // its children.
    p.origin = {parent.origin.x + parent.scale.x * at.x, parent.origin.y + parent.scale.y * at.y};
    p.scale = {parent.scale.x * scale.x, parent.scale.y * scale.y};
    p.lo = {-full.x * pivot.x, -full.y * pivot.y};
    p.hi = {p.lo.x + full.x, p.lo.y + full.y};
    return p;
}

struct Layer {
    Rgba paint;
    Place place;
};

// Collects the results of one scene. checked counts the labels that were really measured, so a
// caller can tell a good result from a walk that measured nothing.
struct Checker {
    std::vector<Offender> offenders;
    int checked = 0;

    void walkRoot(const json& root, Vec screen) {
        Place top;
        // The origin and lower corner stay at 0, so the screen runs from (0, 0) to its size.
        // Anchors or a size on the root itself are not read.
        top.hi = screen;
        Place rootPlace = top;  // the root spans the screen
        walk(root, root.value("name", "root"), rootPlace, {});
    }

    // `behind`: what was drawn before this object, in drawing order.
    void walk(const json& obj, const std::string& path, const Place& place,
              std::vector<Layer> behind) {
        // The object's own image goes in first, because its label is drawn on top of it. The list
        // is a copy, so what is added here does not reach the caller.
        if (auto paint = paintOf(obj)) behind.push_back({*paint, place});
        if (const json* label = component(obj, "Label")) check(*label, obj, path, place, behind);
        // Whether an object is switched on is not looked at, so screens that start hidden are
        // judged too.
        for (const json& child : listOf(obj, "children")) {
            std::string name = child.value("name", "?");
            Place cp = placeIn(place, child);
            walk(child, path + "/" + name, cp, behind);
            // Added after the child's walk, for the siblings that follow. Images deeper inside the
            // child stayed in its own copy, so they are no backdrop for those siblings.
            if (auto paint = paintOf(child)) behind.push_back({*paint, cp});
        }
    }

    void check(const json& label, const json& obj, const std::string& path, const Place& place,
               const std::vector<Layer>& drawn) {
        // Only what lies under the label's middle is its backdrop.
        std::vector<Rgba> behind;
        for (const Layer& l : drawn)
            if (l.place.covers(place.centre())) behind.push_back(l.paint);
        // Blend the layers from the bottom up; the first opaque layer hides all under it.
        size_t start = behind.size();
        while (start > 0 && behind[start - 1].a < 0.99) --start;
        if (start == 0) return;  // nothing opaque behind: drawn over another screen
        Rgba back = behind[start - 1];
        for (size_t i = start; i < behind.size(); ++i) {
            const Rgba& l = behind[i];
            // Each translucent layer covers its share of what is below. White with alpha c0 over
            // #24325a gives #c9ccd6, on which white text reaches only about 1.6:1.
            back = {l.r * l.a + back.r * (1 - l.a), l.g * l.a + back.g * (1 - l.a),
                    l.b * l.a + back.b * (1 - l.a), 1};
        }
        Rgba fore =
            times(parseColor(label.value("color", "#ffffff")).value_or(Rgba{}), objectTint(obj));
        if (fore.a < 0.05) return;  // an invisible label (shown by code in its own colour)
        // Translucent letters let the backdrop through, so their visible colour is measured, not
        // the one written in the file.
        fore = {fore.r * fore.a + back.r * (1 - fore.a), fore.g * fore.a + back.g * (1 - fore.a),
                fore.b * fore.a + back.b * (1 - fore.a), 1};
        // Counted after both early returns, so skipped labels are left out.
        ++checked;
        double ratio = contrast(fore, back);
        // The tiny allowance lets a ratio of exactly 4.5 pass despite rounding.
        if (ratio + 1e-9 < kMinContrast)
            offenders.push_back({path, hex(fore) + " on " + hex(back), ratio});
    }
};

std::string report(const std::vector<Offender>& offenders) {
    std::ostringstream out;
    for (const Offender& o : offenders)
        out << "  " << o.where << ": " << o.text << " = " << o.ratio << ":1\n";
    return out.str();
}

// Expands and checks one scene document. A scene without a root gives an empty tree and nothing
// checked; the list of includes is copied out only when asked for.
Checker checkScene(const json& sceneDoc, std::vector<std::string>* includes = nullptr) {
    Expander ex(sceneDoc);
    json root = ex.expand(sceneDoc.contains("root") ? sceneDoc["root"] : json::object());
    Checker c;
    Vec screen = vecOf(sceneDoc, "screen", {540, 960});
    c.walkRoot(root, screen);
    if (includes) *includes = ex.includes;
    return c;
}

json theme() {
    return readJson(kScenes / "styles" / "theme.json");
}

TEST(ContrastTest, LuminanceFormulaGivesTheKnownRatios) {
    const Rgba black{0, 0, 0}, white{1, 1, 1};
    EXPECT_NEAR(contrast(black, white), 21.0, 1e-9);
    EXPECT_NEAR(contrast(white, white), 1.0, 1e-9);
    // This grey on white falls just short of 4.5, so it shows that the formula is exact near the
    // limit.
    EXPECT_NEAR(contrast(*parseColor("#777777"), white), 4.48, 0.01);
    // Pure red has luminance 0.2126, so against black the ratio is 0.2626 / 0.05, about 5.25.
    EXPECT_NEAR(contrast(*parseColor("#ff0000"), black), 5.25, 0.01);
}

TEST(ContrastTest, CheckerFindsTheBackdropAndNamesOffenders) {
    // White on coral fails; ink on coral passes; the caption beside the button stands on the
    // background; a label behind a translucent dim blends it in; a label over a picture is
    // judged against what lies under the picture.
    json doc = json::parse(R"({"name": "T", "root": {"name": "T", "children": [
        {"name": "bg", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0], "components": [{"type": "Image", "color": "#24325a"}]},
        {"name": "button", "position": [0, -300], "size": [200, 80],
         "components": [{"type": "Image", "color": "#ff7a59"}], "children": [
            {"name": "bad", "components": [{"type": "Label", "color": "#ffffff"}]},
            {"name": "good", "components": [{"type": "Label", "color": "#1b2a4a"}]}]},
        {"name": "caption", "components": [{"type": "Label", "color": "#c9d4f5"}]},
        {"name": "dim", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0], "components": [{"type": "Image", "color": "#ffffffc0"}]},
        {"name": "underDim", "components": [{"type": "Label", "color": "#ffffff"}]},
        {"name": "picture", "components": [{"type": "Image", "sprite": "art/x.svg"}]},
        {"name": "overPicture", "components": [{"type": "Label", "color": "#ffffff"}]}]}})");
    Checker c = checkScene(doc);
    // Counts bad, good, caption, underDim and overPicture. The caption's centre at (270, 480) lies
    // above the button, which ends at 220, so it is judged against the background.
    EXPECT_EQ(c.checked, 5);
    ASSERT_EQ(c.offenders.size(), 3u) << report(c.offenders);
    EXPECT_EQ(c.offenders[0].where, "T/button/bad");
    EXPECT_EQ(c.offenders[1].where, "T/underDim");
    EXPECT_EQ(c.offenders[2].where, "T/overPicture");  // white on the dimmed background

    json lone = json::parse(R"({"name": "L", "root": {"name": "L", "children": [
        {"name": "t", "components": [{"type": "Label", "color": "#ffffff"}]}]}})");
    // With no opaque layer beneath, the label is skipped and is not counted as readable.
    EXPECT_EQ(checkScene(lone).checked, 0);
}

TEST(DesignTest, EveryLabelInEveryScreenIsReadable) {
    std::vector<std::string> reached;
    std::vector<Offender> all;
    int checked = 0;
    for (const char* scene : {"Loader.json", "Main.json", "MainDU.json"}) {
        std::vector<std::string> inc;
        Checker c = checkScene(readJson(kScenes / scene), &inc);
        // Gathered over all scenes, since a file included by any one of them has been judged
        // there.
        reached.insert(reached.end(), inc.begin(), inc.end());
        all.insert(all.end(), c.offenders.begin(), c.offenders.end());
        checked += c.checked;
    }
    // Object files no scene includes yet are judged on their own.
    for (const auto& entry : fs::directory_iterator(kScenes / "main")) {
        std::string rel = "main/" + entry.path().filename().string();
        if (std::find(reached.begin(), reached.end(), rel) != reached.end()) continue;
        // Wraps the file in a small scene with the shared theme, so its templates resolve. The
        // wrapper paints nothing, so only labels with an opaque layer inside the file itself are
        // measured.
        json doc = {{"name", "file"},
                    {"templateFiles", json::array({"styles/theme.json"})},
                    {"root", {{"name", rel}, {"children", json::array({json{{"include", rel}}})}}}};
        Checker c = checkScene(doc);
        all.insert(all.end(), c.offenders.begin(), c.offenders.end());
        checked += c.checked;
    }
    // Guards against a pass in which hardly any label was measured, for instance after a change in
    // the scene format.
    EXPECT_GT(checked, 100);
    EXPECT_TRUE(all.empty()) << all.size() << " texts below " << kMinContrast << ":1\n"
                             << report(all);
}

TEST(DesignTest, ThemeTemplatesAreReadable) {
    json doc = {{"name", "theme"},
                {"templateFiles", json::array({"styles/theme.json"})},
                {"root", {{"name", "theme"}, {"children", json::array()}}}};
    const json t = theme();
    for (auto it = t.begin(); it != t.end(); ++it) {
        // Button text stands on the primary button's face, the others on the background.
        const char* back = it.key() == "buttonText" ? "#ff7a59" : "#24325a";
        // Gives each theme entry a holder that fills the screen with one flat colour. The holders
        // lie on top of each other, but each is opaque, so a label is judged against its own and
        // not against earlier ones. Entries without a label add nothing.
        json holder{{"name", it.key()},
                    {"anchorMin", {0, 0}},
                    {"anchorMax", {1, 1}},
                    {"size", {0, 0}},
                    {"components", json::array({json{{"type", "Image"}, {"color", back}}})},
                    {"children", json::array({json{{"use", it.key()}}})}};
        doc["root"]["children"].push_back(holder);
    }
    Checker c = checkScene(doc);
    EXPECT_TRUE(c.offenders.empty()) << report(c.offenders);
}

TEST(DesignTest, LettersStayReadableInEveryStateTheGameGivesThem) {
    const json t = theme();
    // The theme is const here, so [] cannot create a missing key; these names have to exist in the
    // file.
    const json& fixed = t["designTokens"]["fixed"];
    const json& boxText = t["answerBox"]["children"][0];
    // The text is taken by position, so its name is checked before its colour is used.
    ASSERT_EQ(boxText["name"], "Text");
    // The same letter colour is measured on the empty, solved and hinted box, so a change to any
    // of those faces has to suit it.
    Rgba ink = *parseColor((*component(boxText, "Label"))["color"].get<std::string>());
    struct Pair {
        const char* what;
        Rgba fore, back;
    };
    const Rgba white{1, 1, 1}, black{0, 0, 0};
    for (const Pair& p :
         {Pair{"empty box", ink, white},
          Pair{"solved box", ink, *parseColor(fixed["solvedBox"].get<std::string>())},
          Pair{"hinted box", ink, *parseColor(fixed["hintedBox"].get<std::string>())},
          Pair{"selected letter", white, *parseColor(fixed["selectedLetter"].get<std::string>())},
          Pair{"palette letter", black, white}})
        EXPECT_GE(contrast(p.fore, p.back), kMinContrast) << p.what;
}

}  // namespace
