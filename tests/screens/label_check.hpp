#pragma once
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace qm {
class Label;
class SceneObject;
}  // namespace qm

namespace qm::test {

// What a player would see wrong with one label, in words a layout owner can act on; empty
// when the label is fine. Both checks allow one pixel of rounding.

// The text as laid out (after best fit) must fit the label's box: no line wider than the box,
// no word broken between letters, all lines within its height, best fit not below minSize.
std::vector<std::string> overflowProblems(Label& label);

// The part of the label that can show (its rectangle, cut by any scroll view it sits in) must
// lie on the screen.
std::vector<std::string> boundsProblems(const Label& label, Vec2 screen);

// Whether the label draws anything: active, some text, not faded out.
bool showsText(const Label& label);

// Every label under `root` that draws something, in tree order.
std::vector<Label*> shownLabels(SceneObject& root);

std::string describeRect(const Rect& r);

}  // namespace qm::test
