#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/math.hpp"

typedef struct _TTF_Font TTF_Font;

namespace qm {

// The game's two faces, DejaVu Sans regular and bold (found through fontconfig), opened once
// per pixel size. Sizes are whole pixels. When no font can be found the cache measures with a
// rough estimate and `font()` returns nullptr, so text layout still works and nothing crashes.
class FontCache {
  public:
    static FontCache& instance();
    ~FontCache();

    TTF_Font* font(bool bold, int pixelSize);
    // Width and height of one line of text at that size.
    Vec2 measure(bool bold, int pixelSize, std::string_view utf8);
    float lineHeight(bool bold, int pixelSize);
    float ascent(bool bold, int pixelSize);

    // Overrides the font files (tests, other editions). Drops every open size.
    void setFontFiles(std::string regular, std::string bold);
    const std::string& fontFile(bool bold);
    // Closes every font and SDL_ttf itself (at exit); the next use opens them again.
    void shutdown();

    static constexpr int kMinSize = 4;
    static constexpr int kMaxSize = 400;

  private:
    FontCache() = default;
    void findFiles();
    void closeAll();

    bool searched_ = false;
    bool ttfReady_ = false;
    bool warned_ = false;
    std::string files_[2];
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;
    std::string scratch_;
};

}  // namespace qm
