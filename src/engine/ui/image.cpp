/*
 * Draws a tinted picture or a filled rectangle and decides whether a screen point hits it. The
 * picture is looked up on first use by picture(), and nativeSize, drawRect, draw and raycastHit
 * share that cached result. Changing the sprite drops the cache, while the other setters just mark
 * the scene dirty because their values are read again at draw time. Drawing and hit testing both
 * go through drawRect, so a hit is measured against the picture where it appears.
 */
#include "engine/ui/image.hpp"

#include <algorithm>

#include "engine/render/picture_store.hpp"
#include "engine/render/render_context.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/ui_color.hpp"

namespace qm {

void Image::readFields(FieldReader& r) {
    r.field("sprite", sprite_);
    r.field("color", color_);
    r.field("cornerRadius", cornerRadius_);
    r.field("preserveAspect", preserveAspect_);
    r.field("alphaHitThreshold", alphaHitThreshold_);
    r.field("raycastTarget", raycastTarget_);
    looked_ = false;
}

void Image::setSprite(std::string path) {
    if (path == sprite_) return;
    sprite_ = std::move(path);
    looked_ = false;
    picture_ = nullptr;
    SceneObject::markDirty();
}

void Image::setColor(Color c) {
    color_ = c;
    SceneObject::markDirty();
}

void Image::setCornerRadius(float r) {
    cornerRadius_ = r;
    SceneObject::markDirty();
}

void Image::setPreserveAspect(bool on) {
    preserveAspect_ = on;
    SceneObject::markDirty();
}

const Picture* Image::picture() const {
    if (!looked_) {
        // Set before the lookup and kept even when the result is nullptr, so a missing picture is
        // not requested again until the sprite changes or the fields are reread.
        looked_ = true;
        picture_ = sprite_.empty() ? nullptr : PictureStore::instance().get(sprite_);
    }
    return picture_;
}

Vec2 Image::nativeSize() const {
    const Picture* p = picture();
    return p ? Vec2{static_cast<float>(p->width), static_cast<float>(p->height)} : Vec2{};
}

void Image::setNativeSize() {
    Vec2 s = nativeSize();
    // Without a picture the size is {0,0}, and the object keeps the size it has.
    if (s.x > 0.f) object().setSize(s);
}

Rect Image::drawRect() const {
    Rect r = object().localRect();
    const Picture* p = picture();
    if (!preserveAspect_ || !p || p->width <= 0 || p->height <= 0) return r;
    Vec2 size = r.size();
    float aspect = static_cast<float>(p->width) / static_cast<float>(p->height);
    // Compares the shape of the rectangle with that of the picture to find the limiting side. A
    // 200x100 rectangle and a square picture give 2 > 1, so the height limits: the fit is 100x100,
    // and centring moves it 50 to the right.
    Vec2 fit =
        size.x / size.y > aspect ? Vec2{size.y * aspect, size.y} : Vec2{size.x, size.x / aspect};
    Vec2 lo = r.min + (size - fit) * 0.5f;
    return {lo, lo + fit};
}

void Image::draw(RenderContext& ctx) {
    Color c = finalColor(object(), color_);
    if (c.a <= 0.f) return;
    if (sprite_.empty()) {
        ctx.fillRect(object().worldMatrix(), object().localRect(), c, cornerRadius_);
        return;
    }
    // A missing picture has been reported by the store; nothing is drawn for it.
    if (!picture()) return;
    ctx.drawPicture(sprite_, object().worldMatrix(), drawRect(), c);
}

bool Image::raycastHit(Vec2 screen) const {
    if (!object().containsScreenPoint(screen)) return false;
    Vec2 local = object().worldMatrix().inverse().apply(screen);
    if (alphaHitThreshold_ <= 0.f) return true;
    if (sprite_.empty()) {
        // A drawn shape: its opaque pixels are its rounded rectangle, in a colour that shows.
        if (color_.a < alphaHitThreshold_) return false;
        const Rect r = object().localRect();
        const Vec2 half = r.size() * 0.5f;
        // Limiting the radius to half of each side keeps the lower bound of the clamps below from
        // passing the upper one.
        const float radius = std::min({cornerRadius_, half.x, half.y});
        if (radius <= 0.f) return true;
        // Finds the nearest point of the rectangle shrunk by the radius, so only corners are cut.
        // In a 100x50 rectangle at the origin with radius 10, point (2,2) clamps to (10,10); its
        // squared distance 128 exceeds 100, a miss. Point (4,4) gives 72, a hit.
        const float x = std::clamp(local.x, r.min.x + radius, r.max.x - radius);
        const float y = std::clamp(local.y, r.min.y + radius, r.max.y - radius);
        const float dx = local.x - x, dy = local.y - y;
        return dx * dx + dy * dy <= radius * radius;
    }
    const Picture* p = picture();
    // With no picture to sample, the whole rectangle counts as hit although draw shows nothing.
    if (!p) return true;
    Rect r = drawRect();
    Vec2 size = r.size();
    if (size.x <= 0.f || size.y <= 0.f) return false;
    Vec2 uv{(local.x - r.min.x) / size.x, (local.y - r.min.y) / size.y};
    return p->alphaAt(uv) >= alphaHitThreshold_;
}

}  // namespace qm
