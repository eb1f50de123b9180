#include <gtest/gtest.h>

#include "engine/ui/layout_group.hpp"
#include "ui_test_util.hpp"

namespace qm {
namespace {

using test::box;
using test::makeRoot;

// Screen rectangle of an object (top-left, size) for unrotated trees.
Rect screenRect(const SceneObject& o) {
    Rect r = o.localRect();
    Affine m = o.worldMatrix();
    return {m.apply(r.min), m.apply(r.max)};
}

struct LayoutFixture : ::testing::Test {
    std::unique_ptr<SceneObject> root = makeRoot();
    SceneObject& row = box(*root, "row", {100.f, 200.f}, {300.f, 50.f});
    LayoutGroup& group = row.addComponent<LayoutGroup>();
    std::vector<SceneObject*> kids;

    void addKids(int n, Vec2 size) {
        for (int i = 0; i < n; ++i) {
            SceneObject& k = row.createChild("k" + std::to_string(i));
            // Anchored and pivoted anywhere: the group places them by their rectangles.
            k.rect().anchorMin = k.rect().anchorMax = {0.5f, 0.5f};
            k.rect().pivot = {0.5f, 0.5f};
            k.rect().size = size;
            kids.push_back(&k);
        }
    }
};

TEST_F(LayoutFixture, HorizontalRowWithPaddingSpacingAndAlignment) {
    addKids(3, {40.f, 20.f});
    group.spacing = 10.f;
    group.padding = {5.f, 5.f, 4.f, 4.f};
    struct Case {
        Vec2 align;
        float firstX;  // screen x of the first child
        float y;
    };
    // Content is 3*40 + 2*10 = 140 wide inside 290; cross space 42 for a 20-high child.
    for (auto c : {Case{{0.f, 0.f}, 105.f, 204.f}, Case{{0.5f, 0.5f}, 105.f + 75.f, 204.f + 11.f},
                   Case{{1.f, 1.f}, 105.f + 150.f, 204.f + 22.f}}) {
        group.childAlignment = c.align;
        group.rebuild();
        for (int i = 0; i < 3; ++i) {
            Rect r = screenRect(*kids[i]);
            EXPECT_NEAR(r.min.x, c.firstX + 50.f * i, 0.01f) << "child " << i;
            EXPECT_NEAR(r.min.y, c.y, 0.01f);
            EXPECT_NEAR(r.size().x, 40.f, 0.01f);
        }
    }
}

TEST_F(LayoutFixture, VerticalColumnSkipsInactiveChildrenAndControlsSizes) {
    row.setSize({100.f, 300.f});
    addKids(3, {30.f, 50.f});
    kids[1]->setActive(false);
    group.direction = LayoutGroup::Direction::Vertical;
    group.spacing = 20.f;
    group.controlChildWidth = true;
    group.rebuild();
    EXPECT_NEAR(screenRect(*kids[0]).min.y, 200.f, 0.01f);
    EXPECT_NEAR(screenRect(*kids[2]).min.y, 270.f, 0.01f);
    EXPECT_NEAR(screenRect(*kids[2]).size().x, 100.f, 0.01f);
}

TEST_F(LayoutFixture, ArrangesAgainWhenChildrenChangeButNotWhileDisabled) {
    addKids(2, {40.f, 20.f});
    group.update(0.f);
    EXPECT_NEAR(screenRect(*kids[1]).min.x, 140.f, 0.01f);

    // A new child (a flying letter) joins the row at the next update.
    SceneObject& extra = row.createChild("extra");
    extra.setSize({40.f, 20.f});
    group.update(0.f);
    EXPECT_NEAR(screenRect(extra).min.x, 180.f, 0.01f);

    // Disabled: children that are moved stay where they are put.
    group.setEnabled(false);
    kids[0]->setPosition({999.f, 0.f});
    group.rebuild();
    EXPECT_EQ(kids[0]->position().x, 999.f);
    group.setEnabled(true);
    group.rebuild();
    EXPECT_NEAR(screenRect(*kids[0]).min.x, 100.f, 0.01f);
}

TEST_F(LayoutFixture, FitToContentSizesTheRow) {
    addKids(4, {50.f, 20.f});
    group.spacing = 10.f;
    group.padding = {10.f, 10.f, 0.f, 0.f};
    group.fitToContent = true;
    group.rebuild();
    EXPECT_NEAR(row.size().x, 4 * 50.f + 3 * 10.f + 20.f, 0.01f);
    EXPECT_NEAR(screenRect(*kids[0]).min.x, 110.f, 0.01f);
}

}  // namespace
}  // namespace qm
