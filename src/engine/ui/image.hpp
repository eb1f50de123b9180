#pragma once
#include <string>

#include "engine/input/raycast_target.hpp"
#include "engine/scene/component.hpp"

namespace qm {

struct Picture;

// A picture (PNG or SVG, path relative to the asset folder) or, without one, a solid
// rectangle with optionally rounded corners. The tint multiplies the picture and the
// object's colour and alpha.
//
// The pointer hits the image where the picture's alpha is at least `alphaHitThreshold`
// (0: anywhere in the rectangle); without a picture, inside the rounded rectangle when the
// colour's alpha reaches it. With `raycastTarget` false the pointer passes through.
//
// Scene fields: sprite, color, cornerRadius, preserveAspect, alphaHitThreshold, raycastTarget.
class Image : public Component, public RaycastTarget {
  public:
    const char* typeName() const override { return "Image"; }
    void readFields(FieldReader& r) override;
    bool isDrawable() const override { return true; }
    void draw(RenderContext& ctx) override;

    bool isRaycastTarget() const override { return raycastTarget_; }
    bool raycastHit(Vec2 screen) const override;

    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string path);
    Color color() const { return color_; }
    void setColor(Color c);
    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float r);
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on);
    float alphaHitThreshold() const { return alphaHitThreshold_; }
    void setAlphaHitThreshold(float t) { alphaHitThreshold_ = t; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    // The decoded picture, nullptr when there is none or it cannot be had.
    const Picture* picture() const;
    // The picture's own size in pixels ({0,0} without one); setNativeSize sizes the object so.
    Vec2 nativeSize() const;
    void setNativeSize();
    // Where the picture lands in the object's own space (narrower when keeping its aspect).
    Rect drawRect() const;

  private:
    std::string sprite_;
    Color color_;
    float cornerRadius_ = 0.f;
    bool preserveAspect_ = false;
    float alphaHitThreshold_ = 0.f;
    bool raycastTarget_ = true;
    mutable const Picture* picture_ = nullptr;
    mutable bool looked_ = false;
};

}  // namespace qm
