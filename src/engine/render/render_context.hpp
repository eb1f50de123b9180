#pragma once
#include <string>

#include "engine/core/math.hpp"

namespace qm {

struct TextLayout;

// What visual components draw through. Geometry is given in an object's own space (`local`)
// with the object's transform to logical screen space (`m`); the backend turns it into pixels.
// Colours arrive final: tint, object colour and alpha already multiplied.
class RenderContext {
  public:
    virtual ~RenderContext() = default;

    // Logical size of the target (540x960 for the game).
    virtual Vec2 size() const = 0;

    // A solid rectangle; `cornerRadius` (object units) rounds its corners.
    virtual void fillRect(const Affine& m, const Rect& local, Color color,
                          float cornerRadius = 0.f) = 0;
    // A picture (path as given to PictureStore) stretched over `local`; `uv` picks the part of
    // the picture (0..1). A picture that cannot be had draws nothing.
    virtual void drawPicture(const std::string& path, const Affine& m, const Rect& local,
                             Color tint, const Rect& uv = {{0.f, 0.f}, {1.f, 1.f}}) = 0;
    // A line in screen space, `width` logical pixels wide; round ends when `roundCaps`.
    virtual void drawLine(Vec2 a, Vec2 b, float width, Color color, bool roundCaps = false) = 0;
    // Laid-out text whose box has its top-left at `boxTopLeft` in object space. Runs without a
    // colour of their own take `color`; the others are multiplied by `modulate`.
    virtual void drawText(const TextLayout& layout, const Affine& m, Vec2 boxTopLeft, Color color,
                          Color modulate) = 0;

    // Restricts drawing to a screen rectangle, intersected with the current clip.
    virtual void pushClip(const Rect& screen) = 0;
    virtual void popClip() = 0;
};

}  // namespace qm
