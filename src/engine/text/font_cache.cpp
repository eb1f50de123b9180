/*
 * Finds a regular and a bold font file, opens them on demand for each pixel size, and measures
 * text with them. Measuring goes through font(), which does the file search and the library start
 * when first needed and remembers failures as null entries. Without a font, the measuring calls
 * return estimates based on the pixel size, so layout still gets usable numbers.
 */
#include "engine/text/font_cache.hpp"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "engine/log/log.hpp"
#include "engine/text/utf8.hpp"

namespace qm {

namespace {

std::string findWithFontconfig(const char* pattern) {
    std::string out;
    // A private configuration, destroyed afterwards: no global fontconfig state stays behind.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return out;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (pat) {
        // Both substitutions have to be applied before FcFontMatch, which then returns the closest
        // font, possibly of another family.
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pat, &result);
        if (match) {
            FcChar8* file = nullptr;
            // The string belongs to the match, so it is copied before the match is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                out = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    FcConfigDestroy(config);
    return out;
}

}  // namespace

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

FontCache::~FontCache() {
    closeAll();
}

void FontCache::closeAll() {
    // Fonts die with the library: after TTF_Quit they must not be touched again.
    if (TTF_WasInit())
        for (auto& [key, f] : fonts_)
            if (f) TTF_CloseFont(f);
    // Pointers handed out earlier are dead after this. Remembered failures go too, so those fonts
    // are tried again.
    fonts_.clear();
}

void FontCache::shutdown() {
    // Fonts have to be closed while the library still runs. The file paths stay, so a later font()
    // can start again without a new search.
    closeAll();
    if (ttfReady_ && TTF_WasInit()) TTF_Quit();
    ttfReady_ = false;
}

void FontCache::findFiles() {
    if (searched_) return;
    // Set before searching, so a search that finds nothing is not repeated.
    searched_ = true;
    if (files_[0].empty()) files_[0] = findWithFontconfig("DejaVu Sans:style=Book");
    if (files_[1].empty()) files_[1] = findWithFontconfig("DejaVu Sans:style=Bold");
    // A path without the name means that fontconfig offered a substitute.
    if (files_[0].find("DejaVu") == std::string::npos)
        Log::warn("text: DejaVu Sans not found through fontconfig, using " +
                  (files_[0].empty() ? std::string("no font") : files_[0]));
    if (files_[1].empty()) files_[1] = files_[0];
}

void FontCache::setFontFiles(std::string regular, std::string bold) {
    // Entries are keyed by weight and size, not by file, so old fonts would otherwise still be
    // returned.
    closeAll();
    files_[0] = std::move(regular);
    files_[1] = bold.empty() ? files_[0] : std::move(bold);
    searched_ = true;
    warned_ = false;
}

const std::string& FontCache::fontFile(bool bold) {
    findFiles();
    return files_[bold ? 1 : 0];
}

TTF_Font* FontCache::font(bool bold, int pixelSize) {
    // Clamped before the lookup, so all sizes beyond a limit share one entry.
    pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
    auto key = std::make_pair(bold, pixelSize);
    auto it = fonts_.find(key);
    // May be a remembered null, which spares a failed font from being opened on every call.
    if (it != fonts_.end()) return it->second;
    findFiles();
    if (!ttfReady_) {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            if (!warned_)
                Log::error(std::string("text: SDL_ttf does not start: ") + TTF_GetError());
            warned_ = true;
            return fonts_[key] = nullptr;
        }
        ttfReady_ = true;
    }
    const std::string& file = files_[bold ? 1 : 0];
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
    // One flag covers start and open errors, so only the first is logged until setFontFiles clears
    // it.
    if (!f && !warned_) {
        Log::error("text: cannot open font '" + file + "': " + TTF_GetError());
        warned_ = true;
    }
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    return fonts_[key] = f;
}

Vec2 FontCache::measure(bool bold, int pixelSize, std::string_view utf8) {
    TTF_Font* f = font(bold, pixelSize);
    if (!f) {
        // Ten characters at 20 pixels are taken as 110 wide and 24 high.
        float n = static_cast<float>(utf8::length(utf8));
        return {n * static_cast<float>(pixelSize) * 0.55f, static_cast<float>(pixelSize) * 1.2f};
    }
    // Empty text keeps the font's height, so its line does not collapse.
    if (utf8.empty()) return {0.f, static_cast<float>(TTF_FontHeight(f))};
    // SDL_ttf needs a terminated string, which a view does not promise; the member buffer is
    // reused between calls.
    scratch_.assign(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, scratch_.c_str(), &w, &h) != 0) return {0.f, 0.f};
    return {static_cast<float>(w), static_cast<float>(h)};
}

float FontCache::lineHeight(bool bold, int pixelSize) {
    TTF_Font* f = font(bold, pixelSize);
    // This is the distance from one line to the next, which can differ from the font height that
    // measure() gives for empty text.
    return f ? static_cast<float>(TTF_FontLineSkip(f)) : static_cast<float>(pixelSize) * 1.2f;
}

float FontCache::ascent(bool bold, int pixelSize) {
    TTF_Font* f = font(bold, pixelSize);
    // The estimate puts the baseline 18 pixels below the top at size 20, within the estimated
    // height of 24.
    return f ? static_cast<float>(TTF_FontAscent(f)) : static_cast<float>(pixelSize) * 0.9f;
}

}  // namespace qm
