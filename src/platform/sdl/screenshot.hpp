#pragma once
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace qm {

// Writes what the renderer has drawn (its viewport, in output pixels) to a PNG file.
// False, with a log line, when reading back or writing fails.
bool savePng(SDL_Renderer* renderer, const std::string& path);
bool savePng(SDL_Surface* surface, const std::string& path);

}  // namespace qm
