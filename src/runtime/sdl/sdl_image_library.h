#pragma once
// SDL_image, opened when a sprite is first rasterised or a screenshot first written rather than
// at start-up: a start that finds every raster in the disk cache never loads it, nor the picture
// libraries it brings along.

#include <string>

struct SDL_Surface;
struct SDL_RWops;

namespace dl {

class SdlImageLibrary {
public:
    // The SVG document in rw rasterised at width x height; null (and a warning, once) when the
    // library cannot be loaded or the document cannot be drawn.
    static SDL_Surface* LoadSizedSvg(SDL_RWops* rw, int width, int height);
    // Writes the surface as a PNG file; false when it could not (Error() says why).
    static bool SavePng(SDL_Surface* surface, const std::string& path);
    // Why the last call failed.
    static std::string Error();
};

}  // namespace dl
