/*
 * Resamples a picture bilinearly into a target rectangle, limited to the destination pixels that a
 * given source region influences. setGeometry has to come first: it builds one table per axis,
 * telling for each destination column or row which two source samples it reads and with what
 * weight. affected searches the tables the other way, from source region to destination rectangle;
 * scale then blends source rows horizontally into two buffers and mixes these vertically.
 */
#include "platform/sdl/frame_scaler.hpp"

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
    return out;
}

// Two rows blended byte by byte: simple enough for the compiler to do many bytes at once.
void blendRows(const uint8_t* a, const uint8_t* b, uint32_t weight, int bytes, uint8_t* out) {
    // The weights add up to 256, so equal bytes come out unchanged: 255 * 256 >> 8 is 255 again.
    // weight must stay within 0..256.
    const uint16_t wb = static_cast<uint16_t>(weight), wa = static_cast<uint16_t>(256 - weight);
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>((a[i] * wa + b[i] * wb) >> 8);
}

}  // namespace

void FrameScaler::buildTaps(std::vector<Tap>& taps, int srcLen, int dstLen) {
    taps.assign(static_cast<size_t>(std::max(dstLen, 0)), Tap{});
    if (srcLen <= 0) return;
    // With srcLen 2 and dstLen 4, d = 1 gives 3 * 2 * 256 / 8 - 128 = 64: source pixel 0 plus a
    // quarter of pixel 1. For d = 3 the result is 320, past the last centre, so the last pixel is
    // read alone.
    for (int d = 0; d < dstLen; ++d) {
        // The source position of the destination pixel's centre, in 1/256 pixels.
        long long u = (static_cast<long long>(2 * d + 1) * srcLen * 256) / (2LL * dstLen) - 128;
        Tap& t = taps[static_cast<size_t>(d)];
        if (u <= 0) continue;  // left of the first centre: the first pixel alone
        t.first = static_cast<int>(u >> 8);
        t.weight = static_cast<uint32_t>(u & 255);
        if (t.first >= srcLen - 1) {
            t.first = srcLen - 1;
            t.weight = 0;
        }
        // A zero weight repeats the first index, so span does not count a neighbour that adds
        // nothing to the pixel.
        t.second = t.weight ? t.first + 1 : t.first;
    }
}

void FrameScaler::setGeometry(int srcW, int srcH, SDL_Rect target) {
    if (srcW == srcW_ && srcH == srcH_ && SDL_RectEquals(&target, &target_)) return;
    srcW_ = srcW;
    srcH_ = srcH;
    target_ = target;
    buildTaps(xs_, srcW, target.w);
    buildTaps(ys_, srcH, target.h);
}

void FrameScaler::span(const std::vector<Tap>& taps, int lo, int hi, int& from, int& to) {
    // Taps run forward, so the destination pixels reading [lo, hi) are one run.
    auto begin =
        std::partition_point(taps.begin(), taps.end(), [&](const Tap& t) { return t.second < lo; });
    // A pixel touches the range when its second sample reaches lo and its first lies before hi.
    // Scaling 2 pixels to 4 gives the pairs (0,0), (0,1), (0,1), (1,1), so source range [1, 2)
    // yields destination [1, 4).
    auto end = std::partition_point(begin, taps.end(), [&](const Tap& t) { return t.first < hi; });
    from = static_cast<int>(begin - taps.begin());
    to = static_cast<int>(end - taps.begin());
}

SDL_Rect FrameScaler::affected(const SDL_Rect& region, const SDL_Rect& clip) const {
    SDL_Rect src = intersect(region, {0, 0, srcW_, srcH_});
    if (src.w <= 0 || src.h <= 0) return {0, 0, 0, 0};
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    span(xs_, src.x, src.x + src.w, x0, x1);
    span(ys_, src.y, src.y + src.h, y0, y1);
    SDL_Rect out{target_.x + x0, target_.y + y0, x1 - x0, y1 - y0};
    return intersect(out, clip);
}

void FrameScaler::scaleRow(const uint32_t* srcRow, int from, int to, uint32_t* out) const {
    for (int d = from; d < to; ++d) {
        const Tap& t = xs_[static_cast<size_t>(d)];
        const uint32_t a = srcRow[t.first], b = srcRow[t.second];
        const uint32_t w = t.weight, iw = 256 - w;
        // Two channels at a time, each in its own 16-bit lane.
        const uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
        // Alpha and green were moved down before multiplying, so their products already end in the
        // upper byte of each lane and need no shift back. A lane reaches at most 255 * 256 =
        // 0xFF00 and cannot spill into the next.
        const uint32_t ag =
            (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
        *out++ = rb | ag;
    }
}

SDL_Rect FrameScaler::scale(const SDL_Surface* src, const SDL_Rect& region, SDL_Surface* dst,
                            const SDL_Rect& clip) {
    // dst must not be null, as its size is read at once; a null src just gives an empty result.
    // Clipping to dst here keeps the row writes inside it even when the target is larger.
    SDL_Rect r = intersect(affected(region, clip), {0, 0, dst->w, dst->h});
    if (r.w <= 0 || r.h <= 0 || !src || src->w != srcW_ || src->h != srcH_) return {0, 0, 0, 0};
    const int from = r.x - target_.x, to = from + r.w;
    auto srcRow = [&](int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                 static_cast<ptrdiff_t>(y) * src->pitch);
    };
    auto dstRow = [&](int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) +
                                           static_cast<ptrdiff_t>(y) * dst->pitch) +
               r.x;
    };
    const size_t bytes = static_cast<size_t>(r.w) * 4;
    if (srcW_ == target_.w && srcH_ == target_.h) {
        // One to one: plain copies.
        for (int y = r.y; y < r.y + r.h; ++y)
            std::memcpy(dstRow(y), srcRow(y - target_.y) + from, bytes);
        return r;
    }
    rowA_.resize(static_cast<size_t>(r.w));
    rowB_.resize(static_cast<size_t>(r.w));
    // The buffers hold columns [from, to) of the source passed last time. Both the range and the
    // pixels may differ now, so no row counts as held.
    rowAFrom_ = rowBFrom_ = -1;
    // Scaled source rows are reused while consecutive destination rows read the same ones.
    auto across = [&](int sy, std::vector<uint32_t>& row, int& held) {
        if (held == sy) return;
        scaleRow(srcRow(sy), from, to, row.data());
        held = sy;
    };
    for (int y = r.y; y < r.y + r.h; ++y) {
        const Tap& t = ys_[static_cast<size_t>(y - target_.y)];
        // Moving down one source row turns the old second row into the new first one. Going from
        // rows (3, 4) to (4, 5), the swap brings row 4 into rowA_ and only row 5 has to be scaled.
        if (rowBFrom_ == t.first && rowAFrom_ != t.first) {
            rowA_.swap(rowB_);
            std::swap(rowAFrom_, rowBFrom_);
        }
        across(t.first, rowA_, rowAFrom_);
        uint32_t* out = dstRow(y);
        // Only one source row counts here, so the second is neither scaled nor blended.
        if (t.weight == 0) {
            std::memcpy(out, rowA_.data(), bytes);
            continue;
        }
        across(t.second, rowB_, rowBFrom_);
        blendRows(reinterpret_cast<const uint8_t*>(rowA_.data()),
                  reinterpret_cast<const uint8_t*>(rowB_.data()), t.weight, static_cast<int>(bytes),
                  reinterpret_cast<uint8_t*>(out));
    }
    return r;
}

}  // namespace qm
