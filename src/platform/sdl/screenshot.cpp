/*
 * Saves a surface, or what a renderer has drawn, as a PNG. The renderer version reads the pixels
 * into a temporary surface and passes it to the surface version, which encodes into a byte vector
 * through an in-memory SDL_RWops and then writes that vector out. The stream callbacks share the
 * vector and a position, both locals of savePng, through the two hidden data pointers. The file is
 * opened only once encoding has succeeded.
 */
#include "platform/sdl/screenshot.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/log/log.hpp"

namespace qm {

namespace {

// The PNG is encoded into memory first: SDL's own file writer does not report a write or a
// close that fails (a full disk, /dev/full), so the file is written here, every step checked.
Sint64 memSize(SDL_RWops* rw) {
    return static_cast<Sint64>(
        static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1)->size());
}
Sint64 memSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* buf = static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1);
    auto* pos = static_cast<Sint64*>(rw->hidden.unknown.data2);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? *pos
                                          : static_cast<Sint64>(buf->size());
    // Positions before the start are refused, but one past the end is allowed: the next memWrite
    // then grows the buffer and leaves zeros in the gap.
    if (base + offset < 0) return -1;
    *pos = base + offset;
    return *pos;
}
size_t memRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
size_t memWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* buf = static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1);
    auto* pos = static_cast<Sint64*>(rw->hidden.unknown.data2);
    const size_t n = size * count;
    const auto at = static_cast<size_t>(*pos);
    // The encoder calling this is C code, which an exception must not pass through, so running out
    // of memory is reported as zero items written.
    try {
        if (buf->size() < at + n) buf->resize(at + n);
    } catch (...) {
        return 0;
    }
    std::memcpy(buf->data() + at, data, n);
    *pos += static_cast<Sint64>(n);
    return count;
}
// Frees only the stream structure; the vector outlives it and is read after encoding.
int memClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

bool writeWhole(const std::string& path, const std::vector<unsigned char>& bytes,
                std::string& why) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The flush stands before the && so that it runs even after a short write. It brings out
    // errors that buffering had hidden.
    ok = std::fflush(f) == 0 && ok;
    if (!ok) why = std::strerror(errno);
    // The file is closed in either case, but a failing close sets the message only if nothing
    // failed before, so why keeps the earlier cause.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    return ok;
}

}  // namespace

bool savePng(SDL_Surface* surface, const std::string& path) {
    if (!surface) return false;
    std::vector<unsigned char> bytes;
    Sint64 pos = 0;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        Log::error(std::string("screenshot: ") + SDL_GetError());
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = memSize;
    rw->seek = memSeek;
    rw->read = memRead;
    rw->write = memWrite;
    rw->close = memClose;
    rw->hidden.unknown.data1 = &bytes;
    rw->hidden.unknown.data2 = &pos;
    // The last argument lets SDL_image close the stream through memClose, so rw must not be
    // touched afterwards.
    if (IMG_SavePNG_RW(surface, rw, 1) != 0 || bytes.empty()) {
        Log::error("screenshot: cannot encode " + path + " (" + IMG_GetError() + ")");
        return false;
    }
    std::string why;
    if (!writeWhole(path, bytes, why)) {
        Log::error("screenshot: cannot write " + path + " (" + why + ")");
        return false;
    }
    return true;
}

bool savePng(SDL_Renderer* renderer, const std::string& path) {
    if (!renderer) return false;
    // With a logical size the viewport is the letterboxed area, given in logical units.
    SDL_Rect vp;
    SDL_RenderGetViewport(renderer, &vp);
    float sx = 1.f, sy = 1.f;
    SDL_RenderGetScale(renderer, &sx, &sy);
    // A 320x180 viewport at scale 2.5 gives an 800x450 picture, in output pixels.
    int w = static_cast<int>(std::lround(static_cast<float>(vp.w) * sx));
    int h = static_cast<int>(std::lround(static_cast<float>(vp.h) * sy));
    if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        Log::error(std::string("screenshot: no surface: ") + SDL_GetError());
        return false;
    }
    bool ok =
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (!ok) Log::error(std::string("screenshot: cannot read pixels: ") + SDL_GetError());
    // Pixels that could not be read are not saved, and the surface is freed on both paths.
    ok = ok && savePng(s, path);
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace qm
