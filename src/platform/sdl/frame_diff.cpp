/*
 * Compares a surface with a kept copy tile by tile and returns the changed areas as rectangles. A
 * first pass refreshes the copy while it compares and sets one flag per tile; a second pass joins
 * flagged tiles into runs and stacks equal runs of consecutive tile rows. On the first look, after
 * a reset or when the size changes, the whole picture is copied and reported as one rectangle. The
 * result refers to a member vector that the next call clears, so callers must be done with it by
 * then.
 */
#include "platform/sdl/frame_diff.hpp"

#include <algorithm>
#include <cstring>

namespace qm {

const std::vector<SDL_Rect>& FrameDiff::changes(const SDL_Surface* frame) {
    rects_.clear();
    if (!frame || frame->w <= 0 || frame->h <= 0) return rects_;
    const int w = frame->w, h = frame->h;
    // Rounded up so that a partial tile at the edge counts: a width of 100 gives (100 + 31) / 32 =
    // 4 columns, the last one 4 pixels wide.
    const int cols = (w + kTile - 1) / kTile, rows = (h + kTile - 1) / kTile;
    auto line = [&](int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame->pixels) +
                                                 static_cast<ptrdiff_t>(y) * frame->pitch);
    };
    if (!valid_ || w != width_ || h != height_) {
        width_ = w;
        height_ = h;
        copy_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(&copy_[static_cast<size_t>(y) * static_cast<size_t>(w)], line(y),
                        static_cast<size_t>(w) * 4);
        valid_ = true;
        rects_.push_back({0, 0, w, h});
        return rects_;
    }
    dirty_.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
    // The copy has no padding between rows, so a band can be compared in one go only if the
    // surface has none either.
    const bool packed = frame->pitch == w * 4;
    for (int ty = 0; ty < rows; ++ty) {
        const int y0 = ty * kTile, y1 = std::min(h, y0 + kTile);
        // Most rows of tiles did not change: one comparison of the whole band says so.
        if (packed && std::memcmp(&copy_[static_cast<size_t>(y0) * static_cast<size_t>(w)],
                                  line(y0), static_cast<size_t>(y1 - y0) * w * 4) == 0)
            continue;
        for (int tx = 0; tx < cols; ++tx) {
            const int x0 = tx * kTile;
            const size_t bytes = static_cast<size_t>(std::min(w, x0 + kTile) - x0) * 4;
            bool changed = false;
            for (int y = y0; y < y1; ++y) {
                uint32_t* kept = &copy_[static_cast<size_t>(y) * static_cast<size_t>(w) +
                                        static_cast<size_t>(x0)];
                const uint32_t* now = line(y) + x0;
                // After the first differing row the rest of the tile is copied without comparing.
                // The rows above it were equal, so the kept tile matches the frame in full.
                if (changed || std::memcmp(kept, now, bytes) != 0) {
                    changed = true;
                    std::memcpy(kept, now, bytes);
                }
            }
            dirty_[static_cast<size_t>(ty * cols + tx)] = changed;
        }
    }
    // Runs of changed tiles in each tile row; a run that spans the same columns as one in the
    // row above extends it downwards.
    size_t rowStart = 0;
    for (int ty = 0; ty < rows; ++ty) {
        // From here to rowStart lie the rectangles that reach the bottom of the previous tile row,
        // the only ones that this row can extend.
        const size_t above = rowStart;
        rowStart = rects_.size();
        for (int tx = 0; tx < cols;) {
            if (!dirty_[static_cast<size_t>(ty * cols + tx)]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < cols && dirty_[static_cast<size_t>(ty * cols + end)]) ++end;
            SDL_Rect run{tx * kTile, ty * kTile, std::min(w, end * kTile) - tx * kTile,
                         std::min(h, (ty + 1) * kTile) - ty * kTile};
            bool joined = false;
            for (size_t i = above; i < rowStart; ++i) {
                SDL_Rect& r = rects_[i];
                if (r.x == run.x && r.w == run.w && r.y + r.h == run.y) {
                    r.h += run.h;
                    // Keep it among this row's rectangles so the next row can extend it too.
                    std::swap(r, rects_[rowStart - 1]);
                    --rowStart;
                    joined = true;
                    break;
                }
            }
            if (!joined) rects_.push_back(run);
            tx = end;
        }
    }
    return rects_;
}

}  // namespace qm
