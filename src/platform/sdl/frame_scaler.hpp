#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace qm {

// Scales a 32-bit picture into a rectangle of a 32-bit surface with bilinear filtering, one
// region at a time. Every destination pixel is worked out from the whole source, so a region
// scaled on its own comes out exactly as it does when the whole picture is scaled: a window
// can put on screen only what changed. The target rectangle may reach beyond the surface (a
// backdrop cut to the window); only the pixels inside the surface and the clip are written.
class FrameScaler {
  public:
    // The source is srcW×srcH; it lands on `target` (destination pixels).
    void setGeometry(int srcW, int srcH, SDL_Rect target);
    const SDL_Rect& target() const { return target_; }

    // The destination pixels that depend on the source pixels of `region`, within `clip`
    // (and the target). Empty (w or h 0) when none do.
    SDL_Rect affected(const SDL_Rect& region, const SDL_Rect& clip) const;
    // Writes the destination pixels of `affected(region, clip)` from `src` into `dst`, and
    // returns them. Both surfaces hold 32-bit pixels of one layout; `src` has the size given to
    // setGeometry.
    SDL_Rect scale(const SDL_Surface* src, const SDL_Rect& region, SDL_Surface* dst,
                   const SDL_Rect& clip);

  private:
    struct Tap {
        int first = 0;        // source index of the first sample
        int second = 0;       // source index of the second sample
        uint32_t weight = 0;  // of the second sample, 0..256
    };
    static void buildTaps(std::vector<Tap>& taps, int srcLen, int dstLen);
    // The run of destination indexes [from, to) whose taps touch source [lo, hi).
    static void span(const std::vector<Tap>& taps, int lo, int hi, int& from, int& to);
    void scaleRow(const uint32_t* srcRow, int from, int to, uint32_t* out) const;

    int srcW_ = 0, srcH_ = 0;
    SDL_Rect target_{0, 0, 0, 0};
    std::vector<Tap> xs_, ys_;
    // Two source rows scaled across, kept while the next destination row still needs them.
    std::vector<uint32_t> rowA_, rowB_;
    int rowAFrom_ = -1, rowBFrom_ = -1;
};

}  // namespace qm
