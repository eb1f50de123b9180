#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace qm {

// Finds what changed in a picture since the last time it was looked at: the picture is cut
// into tiles, each compared with a kept copy, and the changed tiles come back as a few
// rectangles (runs of tiles in a row, stacked where rows agree). Comparing costs far less
// than scaling the whole picture into a big window again.
class FrameDiff {
  public:
    static constexpr int kTile = 32;

    // Forgets the copy: the next look reports the whole picture.
    void reset() { valid_ = false; }
    // The rectangles of `frame` (32-bit pixels) that differ from the last look, and keeps the
    // picture for the next one. Empty when nothing changed.
    const std::vector<SDL_Rect>& changes(const SDL_Surface* frame);

  private:
    bool valid_ = false;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> copy_;
    std::vector<char> dirty_;
    std::vector<SDL_Rect> rects_;
};

}  // namespace qm
