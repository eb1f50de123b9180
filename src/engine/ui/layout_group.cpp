/*
 * Places the active children of an object in a row or column, with padding, spacing and alignment.
 * update compares a snapshot of the children and the object's own size with the last one and calls
 * rebuild when something differs. rebuild works out the sizes first, then optionally resizes the
 * object to fit, and finally writes each child's rectangle. Main means the axis along the
 * direction and cross the other one, so the same steps serve both directions.
 */
#include "engine/ui/layout_group.hpp"

#include <algorithm>

#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/label.hpp"

namespace qm {

void LayoutGroup::readFields(FieldReader& r) {
    std::string d;
    r.field("direction", d);
    if (d == "vertical")
        direction = Direction::Vertical;
    else if (d == "horizontal")
        direction = Direction::Horizontal;
    else if (!d.empty())
        Log::warn("LayoutGroup: unknown direction '" + d + "'");
    r.field("spacing", spacing);
    if (r.has("padding")) {
        const auto& p = r.raw()["padding"];
        // A single number sets the four sides alike; a list must hold exactly four.
        if (p.is_number()) {
            float v = p.get<float>();
            padding = {v, v, v, v};
        } else {
            std::vector<float> v;
            r.field("padding", v);
            if (v.size() == 4)
                padding = {v[0], v[1], v[2], v[3]};
            else
                Log::warn("LayoutGroup: padding needs one number or [left, right, top, bottom]");
        }
    }
    std::string a;
    r.field("childAlignment", a);
    if (!a.empty()) {
        HAlign h;
        VAlign v;
        if (Label::parseAlignment(a, h, v)) {
            // Alignment becomes the share of free space placed before the children: "middleRight"
            // gives x 1 and y 0.5.
            childAlignment.x = h == HAlign::Left ? 0.f : h == HAlign::Center ? 0.5f : 1.f;
            childAlignment.y = v == VAlign::Top ? 0.f : v == VAlign::Middle ? 0.5f : 1.f;
        } else {
            Log::warn("LayoutGroup: unknown childAlignment '" + a + "'");
        }
    }
    r.field("controlChildWidth", controlChildWidth);
    r.field("controlChildHeight", controlChildHeight);
    r.field("fitToContent", fitToContent);
}

std::vector<LayoutGroup::Seen> LayoutGroup::snapshot() const {
    std::vector<Seen> out;
    out.reserve(object().childCount());
    // Pointer, active flag and size reveal children added, removed, reordered, switched or
    // resized. Positions are not recorded, so moving a child by hand does not cause a rebuild.
    for (auto& c : object().children()) out.push_back({c.get(), c->activeSelf(), c->size()});
    return out;
}

void LayoutGroup::update(float) {
    Vec2 own = object().size();
    if (!dirty_) {
        auto now = snapshot();
        if (now == seen_ && own == seenSize_) return;
    }
    rebuild();
}

void LayoutGroup::rebuild() {
    // Returns before dirty_ is cleared, so a pending rebuild survives while the group is disabled.
    if (!enabled()) return;
    dirty_ = false;
    SceneObject& self = object();
    std::vector<SceneObject*> kids;
    for (auto& c : self.children())
        if (c->activeSelf() && !c->isDestroyed()) kids.push_back(c.get());

    bool horizontal = direction == Direction::Horizontal;
    Rect area = self.localRect();
    Vec2 inner{area.size().x - padding.left - padding.right,
               area.size().y - padding.top - padding.bottom};
    float mainFree = horizontal ? inner.x : inner.y;
    float crossFree = horizontal ? inner.y : inner.x;
    // There is one gap fewer than children. The empty case is handled apart because size() - 1 is
    // unsigned and would wrap round.
    float gaps = kids.empty() ? 0.f : spacing * static_cast<float>(kids.size() - 1);

    // Sizes first: controlled children share the main axis and fill the cross axis.
    std::vector<Vec2> sizes;
    bool ctrlMain = horizontal ? controlChildWidth : controlChildHeight;
    bool ctrlCross = horizontal ? controlChildHeight : controlChildWidth;
    // An inner width of 300 with three children and spacing 15 leaves (300 - 30) / 3 = 90 for
    // each. Gaps wider than the space give 0, not a negative size.
    float each =
        kids.empty() ? 0.f : std::max(0.f, (mainFree - gaps) / static_cast<float>(kids.size()));
    for (SceneObject* k : kids) {
        Vec2 s = k->localRect().size();
        float& m = horizontal ? s.x : s.y;
        float& c = horizontal ? s.y : s.x;
        // Not shared out when fitting to content, since the object's length then comes from the
        // children.
        if (ctrlMain && !fitToContent) m = each;
        if (ctrlCross) c = crossFree;
        sizes.push_back(s);
    }
    float total = gaps;
    for (auto& s : sizes) total += horizontal ? s.x : s.y;

    if (fitToContent) {
        // The object grows or shrinks to hold its children along the main axis.
        Vec2 want = area.size();
        // Children 80 and 120 wide with spacing 10 and padding 5 on both sides need 220.
        if (horizontal)
            want.x = total + padding.left + padding.right;
        else
            want.y = total + padding.top + padding.bottom;
        Vec2 cur = self.size();
        Vec2 delta = want - area.size();
        // The difference is added to size() because, with spread anchors, that value need not
        // equal the rectangle's extent.
        if (delta.x != 0.f || delta.y != 0.f) self.setSize(cur + delta);
        // Resizing can move the rectangle's corner as well, so it is read again before anything is
        // placed. crossFree still holds, as just the main axis changed.
        area = self.localRect();
        inner = {area.size().x - padding.left - padding.right,
                 area.size().y - padding.top - padding.bottom};
        mainFree = horizontal ? inner.x : inner.y;
    }

    float alignMain = horizontal ? childAlignment.x : childAlignment.y;
    float alignCross = horizontal ? childAlignment.y : childAlignment.x;
    // Free space 300 and total 200 centred start at 50. If the children need 340, the start is -20
    // and they stick out equally at both ends.
    float cursor = (mainFree - total) * alignMain;
    Vec2 start{area.min.x + padding.left, area.min.y + padding.top};
    Rect parentRect = area;
    for (size_t i = 0; i < kids.size(); ++i) {
        SceneObject* k = kids[i];
        Vec2 s = sizes[i];
        float sm = horizontal ? s.x : s.y;
        float sc = horizontal ? s.y : s.x;
        float cross = (crossFree - sc) * alignCross;
        Vec2 topLeft = horizontal ? Vec2{start.x + cursor, start.y + cross}
                                  : Vec2{start.x + cross, start.y + cursor};
        cursor += sm + spacing;

        RectTransform& rt = k->rect();
        Vec2 psize = parentRect.size();
        Vec2 span = (rt.anchorMax - rt.anchorMin) * psize;
        // The stored size is relative to the anchors' span. With both anchors at one point the
        // span is 0 and the size is s; anchors from 0 to 1 in a parent 300 wide turn a wanted 90
        // into -210.
        rt.size = s - span;
        // Place the pivot: where it falls in the wanted rectangle, relative to the anchors.
        Vec2 anchorRef =
            parentRect.min + (rt.anchorMin + (rt.anchorMax - rt.anchorMin) * rt.pivot) * psize;
        // In a parent 300 wide starting at 0, with anchors and pivot at 0.5, a child 90 wide
        // placed at 0 gets 0 + 45 - 150 = -105.
        rt.position = topLeft + s * rt.pivot - anchorRef;
    }
    // Taken after the sizes are written; an earlier snapshot would make the next update see this
    // rebuild as a change and run it again.
    seen_ = snapshot();
    seenSize_ = self.size();
    SceneObject::markDirty();
}

}  // namespace qm
