// The label checks themselves, on a small screen with one label per kind of fault.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/scene_object.hpp"
#include "engine/ui/label.hpp"
#include "screens/label_check.hpp"
#include "support/engine_fixture.hpp"

namespace qm {
namespace {

using nlohmann::json;

// Anchor and pivot at zero make the position the label's lower corner in its parent, so for direct
// children of the root the numbers read as screen pixels. The fields are taken by value because
// the type is added to them.
json label(const char* name, json at, json size, json fields) {
    fields["type"] = "Label";
    // json::array keeps the one component a list; plain braces around a single value could be read
    // as the value itself.
    return {{"name", name},   {"anchor", {0, 0}}, {"pivot", {0, 0}},
            {"position", at}, {"size", size},     {"components", json::array({fields})}};
}

std::string testScreen() {
    // The content is 3000 wide in a view of 540. rowFar starts at 2000, wholly out of view, and
    // rowHalf runs from 480 to 600, across the view's edge.
    json content = {{"name", "Content"},
                    {"anchor", {0, 0}},
                    {"pivot", {0, 0}},
                    {"size", {3000, 200}},
                    {"children",
                     {label("rowFar", {2000, 10}, {200, 40}, {{"text", "far away"}}),
                      label("rowHalf", {480, 10}, {120, 40}, {{"text", "half"}})}}};
    json list = {
        {"name", "list"},
        {"anchor", {0, 0}},
        {"pivot", {0, 0}},
        {"position", {0, 700}},
        {"size", {540, 200}},
        {"components", {{{"type", "ScrollView"}, {"horizontal", true}, {"vertical", false}}}},
        {"children", {content}}};
    // Hidden and faded labels lie at x 900, off the 540 wide screen, so they would be reported if
    // they were wrongly taken as shown.
    json hidden = label("hidden", {900, 0}, {100, 40}, {{"text", "hidden"}});
    hidden["active"] = false;
    json faded = label("faded", {900, 50}, {100, 40}, {{"text", "faded"}});
    // The alpha is set on the object, not in the label's fields, so showsText has to look at the
    // final colour.
    faded["alpha"] = 0;
    // Each faulty label is sized for its own fault: brokenWord is narrow but 400 high, so its
    // broken lines still fit in height, and offRight ends at 500 + 100 = 600.
    json children = {
        label("fits", {10, 10}, {200, 50}, {{"text", "OK"}, {"fontSize", 24}}),
        label("linebreak", {10, 70}, {400, 80}, {{"text", "Two\nlines"}, {"fontSize", 24}}),
        label("tooWide", {10, 160}, {100, 40},
              {{"text", "A rather long line"}, {"wrap", false}, {"fontSize", 24}}),
        label("tooTall", {10, 210}, {100, 30},
              {{"text", "many short words in a row"}, {"fontSize", 24}}),
        label("brokenWord", {10, 250}, {80, 400},
              {{"text", "Nutzungsbedingungen"}, {"fontSize", 24}}),
        label("bestFitFloor", {200, 250}, {100, 30},
              {{"text", "many short words in a row"},
               {"bestFit", true},
               {"minSize", 18},
               {"maxSize", 30}}),
        label("bestFitShrinks", {200, 300}, {100, 40},
              {{"text", "EINSTELLUNGEN"}, {"bestFit", true}, {"minSize", 8}, {"maxSize", 40}}),
        label("offRight", {500, 400}, {100, 40}, {{"text", "edge"}}),
        label("blank", {-300, 400}, {100, 40}, {{"text", " "}}),
        hidden,
        faded,
        list,
    };
    json root = {{"name", "Checks"}, {"children", children}};
    // Handed over as text, so the scene goes through the loader's own parsing.
    return json{{"name", "Checks"}, {"screen", {540, 960}}, {"root", root}}.dump();
}

// Needs only the engine fixture, as no part of the game is involved.
class LabelCheckTest : public test::EngineFixture {};

TEST_F(LabelCheckTest, NamesEachKindOfFaultAndOnlyThose) {
    Scene& s = loadSceneJson(testScreen());
    // Layout and positions have to be final before anything is measured.
    settle();
    std::map<std::string, std::string> found;  // name -> problems, joined
    for (Label* l : test::shownLabels(s.root())) {
        std::string all;
        for (auto& p : test::overflowProblems(*l)) all += "overflow: " + p + "\n";
        for (auto& p : test::boundsProblems(*l, s.screenSize())) all += "outside: " + p + "\n";
        // Keyed by name, so names in the test screen must be unique. A label without faults is
        // stored with an empty string, while one that is not shown gets no entry; count tells the
        // two apart, whereas operator[] would add the missing name.
        found[l->object().name()] = all;
    }
    // Hidden, faded and blank labels show nothing, so nothing of theirs can be wrong.
    EXPECT_EQ(found.count("hidden"), 0u);
    EXPECT_EQ(found.count("faded"), 0u);
    EXPECT_EQ(found.count("blank"), 0u);

    EXPECT_EQ(found["fits"], "");
    EXPECT_EQ(found["linebreak"], "");
    // Matches only a part of the message, since the measured widths depend on the font.
    EXPECT_NE(found["tooWide"].find("wider than its box"), std::string::npos) << found["tooWide"];
    EXPECT_NE(found["tooTall"].find("taller than its box"), std::string::npos) << found["tooTall"];
    EXPECT_NE(found["brokenWord"].find("\"Nutzungsbedingungen\""), std::string::npos)
        << found["brokenWord"];
    // The word fault must come alone, without a height fault beside it.
    EXPECT_EQ(found["brokenWord"].find("taller"), std::string::npos) << found["brokenWord"];
    // Best fit that cannot fit even at its floor stays at the floor and is reported there.
    EXPECT_NE(found["bestFitFloor"].find("(font 18"), std::string::npos) << found["bestFitFloor"];
    // Shrinking to fit is what best fit is for.
    EXPECT_EQ(found["bestFitShrinks"], "");
    // The whole position can be compared here, because it comes from the scene's numbers and not
    // from the font; sizes are written with one decimal.
    EXPECT_NE(
        found["offRight"].find("outside the 540.0x960.0 screen at (500.0,400.0)-(600.0,440.0)"),
        std::string::npos)
        << found["offRight"];
    // In a scroll view only what the view lets through counts.
    EXPECT_EQ(found["rowFar"], "");
    // Uncut, the row would end at 600 and be reported; the view cuts it at 540, exactly the
    // screen's edge.
    EXPECT_EQ(found["rowHalf"], "");
}

}  // namespace
}  // namespace qm
