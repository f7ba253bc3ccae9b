/*
 * Turns SVG sprites and rounded rectangles into rasters of the pixel size asked for, and keeps
 * them in memory under path, width, height and tint. A request first updates its streak and looks
 * for a kept raster; failing that, Rasterise tries the disk cache before drawing, and Store enters
 * the result and counts its bytes. What is kept is a texture, or with keepPixels_ a surface or
 * run-coded raster for the software painter. Frames are the clock: EndFrame advances frame_,
 * restarts the raster time budget, rolls the streaks over and evicts what has gone unused. The
 * Mark methods renew rasters that are shown without being asked for again, so they belong before
 * EndFrame.
 */
#include "runtime/sdl/sdl_sprite_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/services/log.h"
#include "runtime/sdl/mapped_file.h"
#include "runtime/sdl/sdl_image_library.h"

namespace dl {

namespace {

struct Attribute {
    std::string name;
    // The raw text between the quotes, with entities left as written; empty for an attribute that
    // has no "=".
    std::string value;
};

// The attributes of the root svg element and where that element's opening tag lies.
struct RootTag {
    size_t begin = 0;  // index of "<svg"
    size_t end = 0;    // index just past ">" (or "/>")
    std::vector<Attribute> attributes;
    bool selfClosing = false;
};

// A small scanner, not an XML parser: it takes the first "<svg" that is a whole tag name and reads
// attributes up to the end of that tag. Text that ends inside the tag, or a value without quotes,
// gives nullopt.
std::optional<RootTag> FindRootTag(const std::string& svg) {
    size_t at = 0;
    while ((at = svg.find("<svg", at)) != std::string::npos) {
        // The null character stands for the end of the text, so a tag name in the last four
        // characters is no match and the index stays in range.
        const char next = at + 4 < svg.size() ? svg[at + 4] : '\0';
        if (next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '>' ||
            next == '/')
            break;
        at += 4;
    }
    if (at == std::string::npos) return std::nullopt;
    RootTag tag;
    tag.begin = at;
    size_t i = at + 4;
    while (i < svg.size()) {
        while (i < svg.size() && std::isspace(static_cast<unsigned char>(svg[i]))) ++i;
        if (i >= svg.size()) return std::nullopt;
        if (svg[i] == '>') {
            tag.end = i + 1;
            return tag;
        }
        if (svg[i] == '/' && i + 1 < svg.size() && svg[i + 1] == '>') {
            tag.end = i + 2;
            tag.selfClosing = true;
            return tag;
        }
        const size_t nameStart = i;
        while (i < svg.size() && svg[i] != '=' && svg[i] != '>' &&
               !std::isspace(static_cast<unsigned char>(svg[i])))
            ++i;
        Attribute a;
        a.name = svg.substr(nameStart, i - nameStart);
        while (i < svg.size() && std::isspace(static_cast<unsigned char>(svg[i]))) ++i;
        if (i < svg.size() && svg[i] == '=') {
            ++i;
            while (i < svg.size() && std::isspace(static_cast<unsigned char>(svg[i]))) ++i;
            if (i >= svg.size() || (svg[i] != '"' && svg[i] != '\'')) return std::nullopt;
            const char quote = svg[i++];
            // Looking for the same quote that opened the value lets it hold the other kind of
            // quote, or a ">", without ending early.
            const size_t close = svg.find(quote, i);
            if (close == std::string::npos) return std::nullopt;
            a.value = svg.substr(i, close - i);
            i = close + 1;
        }
        // The name is empty only when the scan stood on a stray "="; such a tag is refused.
        if (a.name.empty()) return std::nullopt;
        tag.attributes.push_back(std::move(a));
    }
    return std::nullopt;
}

// The match is exact and case-sensitive, and the first of two equal names wins. The pointer leads
// into tag, so it is good only while tag lives; null means absent, which Length and ViewBoxSize
// both accept.
const std::string* Find(const RootTag& tag, const char* name) {
    for (const Attribute& a : tag.attributes)
        if (a.name == name) return &a.value;
    return nullptr;
}

// A length such as "128" or "128px"; 0 when it is missing or relative ("100%").
float Length(const std::string* value) {
    if (!value) return 0;
    char* end = nullptr;
    const float v = std::strtof(value->c_str(), &end);
    if (end == value->c_str() || v <= 0) return 0;
    // What strtof left over is the unit: "12.5px" leaves "px" and gives 12.5, while "100%" leaves
    // "%" and gives 0.
    const std::string unit(end);
    return unit.empty() || unit == "px" ? v : 0;
}

// The width and height of a viewBox "minx miny width height".
std::pair<float, float> ViewBoxSize(const std::string* value) {
    if (!value) return {0, 0};
    std::string s = *value;
    // Commas may separate the numbers too, but stream extraction would stop at one: "0,0,24,24" is
    // read as "0 0 24 24".
    for (char& c : s)
        if (c == ',') c = ' ';
    std::istringstream in(s);
    float x = 0, y = 0, w = 0, h = 0;
    // Fewer than four numbers or an empty box gives {0, 0}, which callers treat like a missing
    // viewBox.
    if (!(in >> x >> y >> w >> h) || w <= 0 || h <= 0) return {0, 0};
    return {w, h};
}

// A file that cannot be opened gives the same empty string as an empty one; SourceFor takes both
// as not drawable.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Finds the raster's opaque parts (ARGB8888 pixels): all of it, or the largest of a few centred
// rectangles inside the opaque span of its middle row and column (a card inside its rounded
// corners).
void FindOpaqueCore(const Uint8* pixels, int pitch, int w, int h,
                    SdlSpriteCache::SpriteTexture& out) {
    // Solid means an alpha of exactly 255, the top byte of an ARGB8888 word; 254 already needs
    // blending.
    auto solid = [&](int x, int y) {
        return (reinterpret_cast<const Uint32*>(pixels + static_cast<ptrdiff_t>(y) * pitch)[x] >>
                24) == 0xFF;
    };
    auto allSolid = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!solid(x, y)) return false;
        return true;
    };
    if (w <= 0 || h <= 0) return;
    if (allSolid(0, 0, w, h)) {
        out.opaque = true;
        out.coreW = w;
        out.coreH = h;
        return;
    }
    // With a middle pixel that is not solid, as in a ring, there is no span to grow, and out keeps
    // the core it came with.
    if (!solid(w / 2, h / 2)) return;
    // Half-open spans, [x0, x1) and [y0, y1), grown outwards from the middle pixel along its row
    // and its column.
    int x0 = w / 2, x1 = w / 2 + 1, y0 = h / 2, y1 = h / 2 + 1;
    while (x0 > 0 && solid(x0 - 1, h / 2)) --x0;
    while (x1 < w && solid(x1, h / 2)) ++x1;
    while (y0 > 0 && solid(w / 2, y0 - 1)) --y0;
    while (y1 < h && solid(w / 2, y1)) ++y1;
    // The insets are percentages of the shorter side and grow, so the first rectangle that passes
    // is the largest of them. For a 200 by 100 card whose pixels at (0, 0) and (2, 2) are not
    // solid, insets 0 and 2 fail; if inset 5 passes, the core is 190 by 90 at (5, 5).
    for (const int percent : {0, 2, 5, 10, 20}) {
        const int inset = std::min(w, h) * percent / 100;
        const int a = x0 + inset, b = y0 + inset, c = x1 - inset, d = y1 - inset;
        // Larger insets only shrink the rectangle further, so once a side is under 8 pixels the
        // search ends without a core.
        if (c - a < 8 || d - b < 8) break;
        if (allSolid(a, b, c, d)) {
            out.coreX = a;
            out.coreY = b;
            out.coreW = c - a;
            out.coreH = d - b;
            break;
        }
    }
}

// The raster in the window's own layout: the software renderer blends that several times faster
// than one it must convert pixel by pixel. The rasteriser's RGBA bytes are reordered where they
// are (a large raster is not copied); the result may share drawn's pixels.
SDL_Surface* AsArgb(SDL_Surface* drawn) {
    // The caller has to tell three results apart: drawn itself, a converted surface with its own
    // pixels, or a second surface that borrows drawn's pixels and must not outlive it. Null means
    // failure, and drawn still belongs to the caller then.
    if (drawn->format->format == SDL_PIXELFORMAT_ARGB8888) return drawn;
    if (drawn->format->format != SDL_PIXELFORMAT_ABGR8888)
        return SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
    if (SDL_MUSTLOCK(drawn) && SDL_LockSurface(drawn) != 0) return nullptr;
    for (int y = 0; y < drawn->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(drawn->pixels) +
                                              static_cast<ptrdiff_t>(y) * drawn->pitch);
        for (int x = 0; x < drawn->w; ++x) {
            const Uint32 p = row[x];  // red in the low byte, blue in the third
            // Alpha and green stay in place while red and blue change sides: 0xFF302010 becomes
            // 0xFF102030.
            row[x] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
        }
    }
    if (SDL_MUSTLOCK(drawn)) SDL_UnlockSurface(drawn);
    // This surface only points at the pixels; SDL does not free them with it. From here on drawn's
    // own format no longer describes its bytes, so drawn is good for nothing but keeping them
    // alive.
    return SDL_CreateRGBSurfaceWithFormatFrom(drawn->pixels, drawn->w, drawn->h, 32, drawn->pitch,
                                              SDL_PIXELFORMAT_ARGB8888);
}

// 64-bit FNV-1a: names a raster in the disk cache by the document it was drawn from.
uint64_t Fingerprint(const std::string& text, uint32_t tint) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](unsigned char c) {
        h ^= c;
        h *= 1099511628211ull;
    };
    for (const char c : text) mix(static_cast<unsigned char>(c));
    // The tint goes in low byte first, since one document drawn in two tints gives two rasters.
    // The size needs no mixing of its own: the text passed in already carries its width and
    // height.
    for (int i = 0; i < 4; ++i) mix(static_cast<unsigned char>(tint >> (8 * i)));
    return h;
}

// A cached raster: this header, then its pixels as it is kept in memory (see Coding). Its
// opaque parts are kept with it, so reading it back needs no look at every pixel.
struct RasterHeader {
    char magic[4] = {'D', 'L', 'P', 'X'};
    // LoadCached refuses a file with another number and the raster is drawn anew, so a change to
    // the header or to what follows it needs a new number here.
    uint32_t version = 4;  // 4: a raster of long runs is kept as runs
    uint32_t width = 0, height = 0;
    uint64_t fingerprint = 0;
    uint32_t opaque = 0;  // 1: every pixel
    int32_t coreX = 0, coreY = 0, coreW = 0, coreH = 0;
    uint32_t coding = 0;  // see Coding
};
// What follows the header: height rows of width ARGB8888 pixels, the same rows packed (blue,
// green, red: a large opaque raster, see Packs), or the raster's runs (see RunCodedRaster).
enum Coding : uint32_t { kArgbRows = 0, kPackedRows = 1, kRuns = 2 };
// The header is written and read as raw bytes, so its size is part of the file format. Being a
// multiple of four, it also keeps the 32-bit words after it aligned within the file.
static_assert(sizeof(RasterHeader) == 48);

}  // namespace

// Rewrites only the root tag and copies the rest of the document unchanged. An empty string means
// it could not be done: no root tag, a size that is not positive, or no dimensions to scale from.
std::string SdlSpriteCache::ResizedSvg(const std::string& svg, int width, int height) {
    const std::optional<RootTag> tag = FindRootTag(svg);
    if (!tag || width <= 0 || height <= 0) return {};
    const float w = Length(Find(*tag, "width")), h = Length(Find(*tag, "height"));
    const std::string* viewBox = Find(*tag, "viewBox");
    const auto [vw, vh] = ViewBoxSize(viewBox);
    if (vw <= 0 && (w <= 0 || h <= 0)) return {};

    std::string open = "<svg";
    for (const Attribute& a : tag->attributes) {
        // These three are written anew below; leaving the old ones in would give the tag the same
        // attribute twice, which is not well-formed XML.
        if (a.name == "width" || a.name == "height" || a.name == "preserveAspectRatio") continue;
        open += " " + a.name + "=\"" + a.value + "\"";
    }
    // Without a viewBox the drawing's own coordinates are its width and height.
    if (vw <= 0) open += " viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\"";
    // With "none" the two axes scale independently, so a 24 by 24 drawing asked for at 48 by 96
    // fills the whole raster, stretched, instead of being centred with clear bands.
    open += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
            "\" preserveAspectRatio=\"none\"";
    open += tag->selfClosing ? "/>" : ">";
    return svg.substr(0, tag->begin) + open + svg.substr(tag->end);
}

// With keepPixels no texture is created, so the renderer goes unused.
SdlSpriteCache::SdlSpriteCache(SDL_Renderer* renderer, std::string assetDir, bool keepPixels)
    : renderer_(renderer), assetDir_(std::move(assetDir)), keepPixels_(keepPixels) {}

SdlSpriteCache::~SdlSpriteCache() {
    // The textures belong to renderer_, so the cache has to be destroyed, or cleared, before that
    // renderer is.
    Clear();
}

// Frees the rasters but keeps the sources already read and the files on disk, so sprites can be
// drawn again without reading their SVG. Copies of a SpriteTexture handed out earlier point at
// freed images afterwards.
void SdlSpriteCache::Clear() {
    for (auto& [key, e] : textures_) Release(e.sprite);
    textures_.clear();
    // The Mark methods hand entries of textures_ to shownMarks_, so it is told here and wherever
    // else the map gains or loses an entry.
    shownMarks_.Changed();
    bytes_ = 0;
    if (white_) SDL_DestroyTexture(white_);
    white_ = nullptr;
}

// Failures are remembered like successes, so a missing file is looked for, and warned about, once
// per path. Clear does not forget sources, so an asset edited while the program runs is not picked
// up by it.
const SdlSpriteCache::Source& SdlSpriteCache::SourceFor(const std::string& path) {
    auto it = sources_.find(path);
    if (it != sources_.end()) return it->second;
    Source s;
    // Asset names are relative paths inside the asset folder; nothing outside it is read.
    const bool safe = !path.empty() && path[0] != '/' && path.find("..") == std::string::npos;
    if (safe) s.svg = ReadFile(assetDir_ + "/" + path);
    if (const std::optional<RootTag> tag = s.svg.empty() ? std::nullopt : FindRootTag(s.svg)) {
        s.width = Length(Find(*tag, "width"));
        s.height = Length(Find(*tag, "height"));
        // Both sides must be usable, or both come from the viewBox: a width of 64 with a height of
        // "100%" and a viewBox of "0 0 24 24" gives 24 by 24, not 64 by 24.
        if (s.width <= 0 || s.height <= 0)
            std::tie(s.width, s.height) = ViewBoxSize(Find(*tag, "viewBox"));
        s.ok = s.width > 0 && s.height > 0;
    }
    if (!s.ok)
        Log::Warning("Sprite \"" + path + "\" is missing or not a drawable SVG; it is not drawn");
    return sources_.emplace(path, std::move(s)).first->second;
}

// The size is in the document's own units and does not depend on the sizes rasterised so far. The
// first call for a path reads its file.
std::optional<std::pair<float, float>> SdlSpriteCache::IntrinsicSize(const std::string& path) {
    const Source& s = SourceFor(path);
    if (!s.ok) return std::nullopt;
    return std::make_pair(s.width, s.height);
}

// Multiplies each channel by the tint's, where tint is packed as red, green, blue, alpha from the
// top byte down. Tint 0xFF8000FF turns opaque white into 255, 128, 0 at alpha 255, because 255 *
// 128 / 255 is 128. A tint with a lower alpha makes the raster itself more transparent.
void SdlSpriteCache::TintPixels(SDL_Surface* surface, uint32_t tint) {
    if (tint == kNoTint || !surface->format || surface->format->BytesPerPixel != 4) return;
    const Uint32 mr = tint >> 24, mg = (tint >> 16) & 0xFF, mb = (tint >> 8) & 0xFF,
                 ma = tint & 0xFF;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                              static_cast<ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], surface->format, &r, &g, &b, &a);
            row[x] = SDL_MapRGBA(surface->format, static_cast<Uint8>(r * mr / 255),
                                 static_cast<Uint8>(g * mg / 255), static_cast<Uint8>(b * mb / 255),
                                 static_cast<Uint8>(a * ma / 255));
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// Expects a document that already carries its target size, as ResizedSvg writes it. Only when the
// result is true does out hold an image, and the caller then owns it until it is stored or
// released.
bool SdlSpriteCache::Rasterise(const std::string& svg, int width, int height, SpriteTexture& out,
                               uint32_t tint) {
    const uint64_t start = SDL_GetPerformanceCounter();
    const uint64_t fingerprint = Fingerprint(svg, tint);
    std::string cached;
    if (!diskCache_.empty()) {
        char name[40];
        // Sixteen zero-padded hex digits give names of one length, 20 characters with the slash
        // and ending, which fits the buffer.
        std::snprintf(name, sizeof name, "/%016llx.px",
                      static_cast<unsigned long long>(fingerprint));
        cached = diskCache_ + name;
    }
    SpriteTexture sprite;
    // A hit skips the drawing, the tinting and the search for opaque parts, since the file holds
    // the tinted pixels and their core.
    bool made = !cached.empty() && LoadCached(cached, fingerprint, sprite);
    if (!made) {
        SDL_Surface* drawn = nullptr;
        SDL_Surface* surface = nullptr;
        // The empty string ResizedSvg returns on failure ends here: SDL refuses a stream of no
        // bytes, nothing is drawn and the result is false.
        if (SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()))) {
            drawn = SdlImageLibrary::LoadSizedSvg(rw, width, height);
            SDL_RWclose(rw);
        }
        if (drawn) surface = AsArgb(drawn);
        // From here drawn is either null or a second surface, which has to be freed after surface
        // because surface may borrow its pixels.
        if (surface == drawn) drawn = nullptr;  // the very same surface goes on below
        if (surface) {
            // The tint comes before the search for opaque parts: a translucent tint leaves no
            // pixel at alpha 255, and a core measured earlier would be painted without blending.
            TintPixels(surface, tint);
            SpriteTexture shape;
            shape.width = surface->w;
            shape.height = surface->h;
            if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
            FindOpaqueCore(static_cast<const Uint8*>(surface->pixels), surface->pitch, surface->w,
                           surface->h, shape);
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
            // An empty vector means that the raster stays as rows, both in the file and in memory.
            std::vector<uint32_t> runs = RunsWorthKeeping(surface, shape);
            const bool stored =
                !cached.empty() && StoreCached(cached, fingerprint, surface, shape, runs);
            if (stored && keepPixels_) {
                // Kept pixels are used from the file just written, as the next run uses them:
                // what they were drawn in goes first, so that a backdrop drawn anew never holds
                // its 32-bit pixels, a copy of them and its packed rows at once.
                FreeSurface(surface);
                if (drawn) SDL_FreeSurface(drawn);
                drawn = nullptr;
                made = LoadCached(cached, fingerprint, sprite);
            } else if (!runs.empty()) {
                FreeSurface(surface);
                made =
                    MakeTexture(std::make_unique<RunCodedRaster>(std::move(runs)), shape, sprite);
            } else {
                // Only kept pixels need this: a texture takes its own copy inside MakeTexture,
                // before drawn is freed below.
                if (keepPixels_ && drawn && surface->pixels == drawn->pixels) {
                    // A surface that shares the drawn one's pixels cannot outlive it.
                    SDL_Surface* own = SDL_DuplicateSurface(surface);
                    SDL_FreeSurface(surface);
                    surface = own;
                }
                made = MakeTexture(surface, shape, sprite);
            }
        }
        if (drawn) SDL_FreeSurface(drawn);
    }
    // Kept pixels have no SDL drawing state to set; this is for textures alone.
    if (sprite.texture) {
        SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(sprite.texture, SDL_ScaleModeLinear);
    }
    out = sprite;
    // Loading from disk and failed attempts count too. OverBudget compares the sum with the
    // frame's allowance and EndFrame sets it back to zero.
    rasterTicks_ += SDL_GetPerformanceCounter() - start;
    return made;
}

// Takes over surface on each path: it ends up in out, is replaced by its packed copy, or is freed
// once the texture has been filled. From shape come only the opaque flag and the core; the size is
// read from the surface.
bool SdlSpriteCache::MakeTexture(SDL_Surface* surface, const SpriteTexture& shape,
                                 SpriteTexture& out) {
    out = SpriteTexture{};
    if (!surface) return false;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const auto* pixels = static_cast<const Uint8*>(surface->pixels);
    out.width = surface->w;
    out.height = surface->h;
    out.opaque = shape.opaque;
    out.coreX = shape.coreX;
    out.coreY = shape.coreY;
    out.coreW = shape.coreW;
    out.coreH = shape.coreH;
    if (!keepPixels_) {
        out.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
        if (out.texture) SDL_UpdateTexture(out.texture, nullptr, pixels, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (keepPixels_) {
        // An opaque raster's alpha is 255 throughout, so dropping it loses nothing: 1080 by 1920
        // pixels shrink from 8,294,400 bytes to 6,220,800. If the conversion fails the 32-bit
        // surface is kept, and Pixels tells the two apart by their bytes per pixel.
        if (Packs(out) && surface->format->format != SDL_PIXELFORMAT_BGR24) {
            SDL_Surface* packed = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_BGR24, 0);
            if (packed) {
                FreeSurface(surface);
                surface = packed;
            }
        }
        out.surface = surface;
        return true;
    }
    FreeSurface(surface);
    return out.texture != nullptr;
}

// Kept as they are, the runs pass to out as a raw pointer that Release deletes. A texture needs
// whole pixels, so there they are decoded row by row into a temporary surface, and the runs are
// freed on return. The shape must have its width and height set, as both callers do.
bool SdlSpriteCache::MakeTexture(std::unique_ptr<RunCodedRaster> runs, const SpriteTexture& shape,
                                 SpriteTexture& out) {
    if (keepPixels_) {
        out = shape;
        out.runs = runs.release();
        return true;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, shape.width, shape.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    for (int y = 0; y < shape.height; ++y)
        RunCodedRaster::DecodeRow(
            runs->words(), y, 0, shape.width,
            reinterpret_cast<uint32_t*>(static_cast<Uint8*>(surface->pixels) +
                                        static_cast<ptrdiff_t>(y) * surface->pitch));
    return MakeTexture(surface, shape, out);
}

// Returns the raster's runs as 32-bit words, or nothing where rows serve better: small rasters
// gain little, and opaque ones are left to packing.
std::vector<uint32_t> SdlSpriteCache::RunsWorthKeeping(SDL_Surface* surface,
                                                       const SpriteTexture& shape) {
    const int64_t pixels = int64_t{surface->w} * surface->h;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888 || pixels * 4 <= kRunCodedBytes ||
        shape.opaque)
        return {};
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return {};
    std::vector<uint32_t> runs = RunCodedRaster::Encode(
        static_cast<const uint32_t*>(surface->pixels), surface->pitch / 4, surface->w, surface->h);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // Runs have to halve the size at least. A raster of 1000 by 500 pixels takes 500,000 words as
    // rows, so 250,000 words of runs are kept and 250,001 are not.
    if (static_cast<int64_t>(runs.size()) * 2 > pixels) return {};
    return runs;
}

// Checks the header and the length against the raster they describe before using the pixels. A
// file that does not fit is a plain miss, and Rasterise goes on to draw the sprite.
bool SdlSpriteCache::LoadCached(const std::string& file, uint64_t fingerprint, SpriteTexture& out) {
    // Mapped, not read: the pixels are used where they lie, with no buffer to clear and copy
    // into (reading a backdrop took most of a launch's first frame).
    auto mapped = std::make_unique<MappedFile>(file);
    RasterHeader header;
    const RasterHeader want;
    if (mapped->size() < sizeof header) return false;
    std::memcpy(&header, mapped->data(), sizeof header);
    // The fingerprint is compared although the file name carries it, so a renamed file is not
    // taken for another sprite. The limit of 16384 keeps width * height * 4 within 2^30 bytes.
    if (std::memcmp(header.magic, want.magic, 4) != 0 || header.version != want.version ||
        header.fingerprint != fingerprint || header.width == 0 || header.height == 0 ||
        header.width > 16384 || header.height > 16384)
        return false;
    const int w = static_cast<int>(header.width), h = static_cast<int>(header.height);
    SpriteTexture shape;
    shape.opaque = header.opaque == 1;
    shape.coreX = header.coreX;
    shape.coreY = header.coreY;
    shape.coreW = header.coreW;
    shape.coreH = header.coreH;
    const bool coreFits = shape.coreW >= 0 && shape.coreH >= 0 && shape.coreX >= 0 &&
                          shape.coreY >= 0 && shape.coreX + shape.coreW <= w &&
                          shape.coreY + shape.coreH <= h &&
                          (!shape.opaque || (shape.coreW == w && shape.coreH == h));
    // An opaque raster's core has to be the whole raster, as FindOpaqueCore sets it.
    if (header.opaque > 1 || !coreFits) return false;
    shape.width = w;
    shape.height = h;
    if (header.coding == kRuns) {
        const size_t bytes = mapped->size() - sizeof header;
        const auto* words = reinterpret_cast<const uint32_t*>(mapped->data() + sizeof header);
        if (bytes % 4 != 0 || !RunCodedRaster::Valid(words, bytes / 4, w, h)) return false;
        // The raster takes over the mapping and reads its words after the header, so the file
        // stays mapped as long as the runs are in use.
        return MakeTexture(std::make_unique<RunCodedRaster>(std::move(mapped), sizeof header),
                           shape, out);
    }
    // The file holds packed rows (blue, green, red) for a large opaque raster, else ARGB rows.
    if (header.coding != (Packs(shape) ? kPackedRows : kArgbRows)) return false;
    // Rows lie in the file without padding, so this is both the row's length and the surface's
    // pitch: 3240 bytes packed or 4320 as ARGB for a width of 1080. With 1920 packed rows the file
    // must be 48 + 6,220,800 bytes long.
    const size_t line = static_cast<size_t>(w) * (Packs(shape) ? 3 : 4);
    // Cut short, or longer than its raster: not a file this game wrote.
    if (mapped->size() != sizeof header + line * static_cast<size_t>(h)) return false;
    uint8_t* pixels = mapped->data() + sizeof header;
    SDL_Surface* surface = nullptr;
    if (!Packs(shape)) {
        surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, static_cast<int>(line),
                                                     SDL_PIXELFORMAT_ARGB8888);
    } else if (keepPixels_) {
        surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 24, static_cast<int>(line),
                                                     SDL_PIXELFORMAT_BGR24);
    } else {
        // Widened to ARGB for a texture.
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return false;
        for (int y = 0; y < h; ++y) {
            const uint8_t* from = pixels + line * static_cast<size_t>(y);
            Uint8* to =
                static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
            for (int x = 0; x < w; ++x, to += 4, from += 3) {
                // On a little-endian machine an ARGB8888 pixel lies in memory as blue, green, red,
                // alpha, so the packed bytes go straight across and only the alpha has to be
                // filled in.
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
                to[3] = 0xFF;
            }
        }
        // The pixels have been copied out, so the file can go, and the empty pointer keeps it from
        // being attached to the surface below.
        mapped.reset();
    }
    if (!surface) return false;
    // The surface keeps the mapping that holds its pixels (see FreeSurface).
    if (mapped) surface->userdata = mapped.release();
    return MakeTexture(surface, shape, out);
}

// For surfaces whose userdata is either null or a MappedFile; one carrying anything else must not
// come here. The surface goes first because its pixels may lie in the mapping.
void SdlSpriteCache::FreeSurface(SDL_Surface* surface) {
    if (!surface) return;
    auto* mapped = static_cast<MappedFile*>(surface->userdata);
    SDL_FreeSurface(surface);
    delete mapped;
}

// One rule for memory and disk: MakeTexture, StoreCached and LoadCached all ask it, so a file's
// rows have the layout they are kept in. The width and height must be set before the call.
bool SdlSpriteCache::Packs(const SpriteTexture& sprite) {
    return sprite.opaque && int64_t{sprite.width} * sprite.height * 4 > kLargeBytes;
}

// Clearing the pointers makes a second call on the same object do nothing, but other copies of the
// struct still hold the old ones.
void SdlSpriteCache::Release(SpriteTexture& sprite) {
    if (sprite.texture) SDL_DestroyTexture(sprite.texture);
    FreeSurface(sprite.surface);
    delete sprite.runs;
    sprite.texture = nullptr;
    sprite.surface = nullptr;
    sprite.runs = nullptr;
}

// Gives a view, not a copy: it is good only while the cache holds the raster. For a sprite kept as
// a texture it has a size but no pixels.
SoftwarePainter::Image SdlSpriteCache::SpriteTexture::Pixels() const {
    SoftwarePainter::Image image;
    image.width = width;
    image.height = height;
    if (runs) {
        image.coded = runs->words();
    } else if (surface && surface->format->BytesPerPixel == 3) {  // a large opaque raster, packed
        image.packed = static_cast<const uint8_t*>(surface->pixels);
        image.pitch = surface->pitch;
    } else if (surface) {
        image.pixels = static_cast<const uint32_t*>(surface->pixels);
        // Counted in pixels here, because the pointer is to 32-bit words; the packed form above
        // counts its pitch in bytes.
        image.pitch = surface->pitch / 4;
        image.rows = rows;
    }
    return image;
}

bool SdlSpriteCache::StoreCached(const std::string& file, uint64_t fingerprint,
                                 SDL_Surface* surface, const SpriteTexture& shape,
                                 const std::vector<uint32_t>& runs) {
    // Written aside and renamed, so a game that stops half way leaves no torn raster behind.
    std::error_code ec;
    // An error here is not acted on: without the folder the file below fails to open, and the
    // check after writing catches that.
    std::filesystem::create_directories(diskCache_, ec);
    const std::string temp = file + ".part";
    {
        // The inner block closes the stream before the rename, so the buffered bytes are in the
        // file by the time it gets its final name.
        std::ofstream outFile(temp, std::ios::binary | std::ios::trunc);
        RasterHeader header;
        header.width = static_cast<uint32_t>(surface->w);
        header.height = static_cast<uint32_t>(surface->h);
        header.fingerprint = fingerprint;
        header.opaque = shape.opaque ? 1 : 0;
        header.coreX = shape.coreX;
        header.coreY = shape.coreY;
        header.coreW = shape.coreW;
        header.coreH = shape.coreH;
        // A large opaque raster's rows are packed, as it is kept in memory: a quarter smaller,
        // and read back in one piece; one of long runs is kept as its runs.
        const bool packs = Packs(shape);
        header.coding = !runs.empty() ? kRuns : packs ? kPackedRows : kArgbRows;
        outFile.write(reinterpret_cast<const char*>(&header), sizeof header);
        outFile.write(reinterpret_cast<const char*>(runs.data()),
                      static_cast<std::streamsize>(runs.size() * 4));
        std::vector<char> row(packs ? static_cast<size_t>(surface->w) * 3 : 0);
        // Rows are written only when there are no runs, and without the surface's padding, since
        // LoadCached expects an exact length.
        for (int y = 0; runs.empty() && y < surface->h; ++y) {
            const char* from = static_cast<const char*>(surface->pixels) +
                               static_cast<ptrdiff_t>(y) * surface->pitch;
            if (!packs) {
                outFile.write(from, static_cast<std::streamsize>(surface->w) * 4);
                continue;
            }
            // The first three bytes of a pixel are blue, green and red on a little-endian machine;
            // the fourth, alpha, is left out.
            for (int x = 0; x < surface->w; ++x) std::memcpy(&row[3 * x], from + 4 * x, 3);
            outFile.write(row.data(), static_cast<std::streamsize>(row.size()));
        }
        if (!outFile) {
            outFile.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

// Asked before a raster is made, not during it, so a single slow one can still take the frame past
// its allowance.
bool SdlSpriteCache::OverBudget() const {
    return static_cast<double>(rasterTicks_) / static_cast<double>(SDL_GetPerformanceFrequency()) >
           kRasterBudgetSeconds;
}

// Finding an entry also counts as using it and puts off its eviction. The pointer is good until
// the entry is erased.
SdlSpriteCache::Entry* SdlSpriteCache::Lookup(const Key& key) {
    const auto it = textures_.find(key);
    if (it == textures_.end()) return nullptr;
    it->second.lastUsed = frame_;
    return &it->second;
}

// The key must not be in the map yet: an old entry would be overwritten without being released,
// and its bytes counted twice. Callers look it up first.
SdlSpriteCache::Entry& SdlSpriteCache::Store(const Key& key, const SpriteTexture& sprite) {
    Entry& e = textures_[key];
    shownMarks_.Changed();
    e = {sprite, frame_, {}};
    // Kept pixels with alpha: where each row is not wholly clear, so that a blend of a shine or
    // a glow reads none of its clear sides.
    const SDL_Surface* s = sprite.surface;
    if (s && !sprite.opaque && s->format->BytesPerPixel == 4) {
        e.rows.resize(static_cast<size_t>(s->h));
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
            // The span is half-open: pixels 10 to 29 not clear gives {10, 30}. A wholly clear row
            // ends as {w, w}, which is empty.
            int x0 = 0, x1 = s->w;
            while (x0 < x1 && (row[x0] >> 24) == 0) ++x0;
            while (x1 > x0 && (row[x1 - 1] >> 24) == 0) --x1;
            e.rows[static_cast<size_t>(y)] = {x0, x1};
        }
        // This points into the entry's own vector, so copies of the sprite may use it only while
        // the entry stays in the map.
        e.sprite.rows = e.rows.data();
    }
    // Four bytes a pixel are counted whatever form the raster is kept in. Evictions subtract by
    // the same formula, and the two have to stay alike or the total drifts.
    bytes_ += int64_t{sprite.width} * sprite.height * 4;
    peakBytes_ = std::max(peakBytes_, bytes_);
    return e;
}

// Counts the frames in a row that asked for this key. Asked for in three frames running it reaches
// 1, 2, 3; after a frame without it the count starts at 1 again. Further calls in the same frame
// do not raise it.
bool SdlSpriteCache::Settled(const std::string& path, int width, int height, uint32_t tint) {
    const Key key{path, width, height, tint};
    int& streak = streakNow_[key];
    if (streak == 0) {  // the first time this frame
        const auto before = streakBefore_.find(key);
        streak = before == streakBefore_.end() ? 1 : before->second + 1;
    }
    return streak >= kSettleFrames;
}

SdlSpriteCache::SpriteTexture SdlSpriteCache::Sprite(const std::string& path, int width, int height,
                                                     uint32_t tint) {
    if (width <= 0 || height <= 0) return {};
    if (tint != kNoTint) {
        // Counted before the lookup, so the streak goes on while the raster is found and a hit
        // does not interrupt it.
        const bool settled = Settled(path, width, height, tint);
        if (const Entry* e = Lookup({path, width, height, tint})) return e->sprite;
        const Source& source = SourceFor(path);
        if (!source.ok) return {};
        // When the tint is still changing, the budget is spent or the drawing fails, control falls
        // through to the untinted raster.
        if (settled && !OverBudget()) {
            SpriteTexture sprite;
            if (Rasterise(ResizedSvg(source.svg, width, height), width, height, sprite, tint)) {
                sprite.tinted = true;
                return Store({path, width, height, tint}, sprite).sprite;
            }
        }
    }
    // Untinted: the renderer modulates it. Its size settles whatever the tint.
    const Key key{path, width, height, kNoTint};
    // kAnySize takes the tint's place in the streak key, so a sprite whose colour changes from
    // frame to frame can still settle in size.
    const bool settled = Settled(path, width, height, kAnySize);
    if (const Entry* e = Lookup(key)) return e->sprite;
    const Source& source = SourceFor(path);
    if (!source.ok) return {};
    const bool overBudget = OverBudget();
    if (!settled || overBudget) {
        // The raster of this sprite whose size is closest; the exact one comes once it settles.
        Entry* best = nullptr;
        int bestDistance = 0;
        // Keys are ordered by path, then width, height and tint, so a path's rasters lie side by
        // side and begin at the first key not below zero sizes.
        for (auto it = textures_.lower_bound({path, 0, 0, 0});
             it != textures_.end() && std::get<0>(it->first) == path; ++it) {
            if (std::get<3>(it->first) != kNoTint) continue;
            // The distance is the sum of both differences: for 100 by 50, a raster of 90 by 50 is
            // 10 away and beats one of 120 by 60, which is 30 away.
            const int d = std::abs(std::get<1>(it->first) - width) +
                          std::abs(std::get<2>(it->first) - height);
            if (!best || d < bestDistance) best = &it->second, bestDistance = d;
        }
        auto near = [](int a, int b) { return a <= b * kStandInFactor && b <= a * kStandInFactor; };
        // Over budget the closest raster will do whatever its size; otherwise both sides must be
        // within kStandInFactor, or the blur or loss of detail would show too much.
        if (best && (overBudget ||
                     (near(best->sprite.width, width) && near(best->sprite.height, height)))) {
            best->lastUsed = frame_;
            ++standIns_;
            return best->sprite;
        }
    }
    // Reached when the size has settled within the budget, or when nothing could stand in, so a
    // sprite's first raster is made even over budget.
    SpriteTexture sprite;
    if (!Rasterise(ResizedSvg(source.svg, width, height), width, height, sprite)) return {};
    return Store(key, sprite).sprite;
}

SdlSpriteCache::SpriteTexture SdlSpriteCache::RoundedRect(int width, int height, int radius,
                                                          uint32_t tint) {
    if (width <= 0 || height <= 0) return {};
    // A radius beyond half the shorter side makes no difference, so it is cut to that: 40 by 20
    // with radius 30 uses 10 and shares its entry with radius 10.
    radius = std::max(0, std::min(radius, std::min(width, height) / 2));
    const std::string path = RoundedPath(radius);
    if (tint != kNoTint) {
        // A tinted raster kept from before is used at once, as for a sprite: only a new one
        // waits for its tint to settle.
        const bool settled = Settled(path, width, height, tint);
        if (const Entry* e = Lookup({path, width, height, tint})) return e->sprite;
        // Until the tint settles the white raster is used, so a fading colour does not leave a new
        // raster behind for each step.
        if (!settled) tint = kNoTint;
    }
    const Key key{path, width, height, tint};
    if (const Entry* e = Lookup(key)) return e->sprite;
    const std::string w = std::to_string(width), h = std::to_string(height),
                      r = std::to_string(radius);
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w +
                            "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
                            "\"><rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h +
                            "\" rx=\"" + r + "\" ry=\"" + r + "\" fill=\"#ffffff\"/></svg>";
    SpriteTexture shape;
    if (!Rasterise(svg, width, height, shape, tint)) return {};
    shape.tinted = tint != kNoTint;
    return Store(key, shape).sprite;
}

// Made on first use and kept until Clear. It is null when pixels are kept, and also after a failed
// creation, which the next call tries again.
SDL_Texture* SdlSpriteCache::White() {
    if (white_ || keepPixels_) return white_;
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!white_) return nullptr;
    const uint32_t pixel = 0xffffffffu;
    SDL_UpdateTexture(white_, nullptr, &pixel, 4);
    SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    return white_;
}

// True tells the caller that nothing else needs marking, so the untinted raster may grow old and
// expire.
bool SdlSpriteCache::MarkTinted(const std::string& path, int width, int height, uint32_t tint) {
    // Drawn from its tinted raster, the one it is modulated from is not needed.
    if (tint == kNoTint) return false;
    const auto it = textures_.find({path, width, height, tint});
    if (it == textures_.end()) return false;
    it->second.lastUsed = frame_;
    shownMarks_.Note(it->second);
    return true;
}

void SdlSpriteCache::MarkShown(const std::string& path, int width, int height, uint32_t tint) {
    // Its rasters at the size it is shown, tinted or not; without one (a stand-in is shown), its
    // latest raster. The sizes an animation went through are left to expire, and so is another
    // picture's raster of the same sprite (a closed panel's card beside one still in view).
    if (MarkTinted(path, width, height, tint)) return;
    Entry* latest = nullptr;
    bool marked = false;
    for (auto it = textures_.lower_bound({path, 0, 0, 0});
         it != textures_.end() && std::get<0>(it->first) == path; ++it) {
        if (std::get<1>(it->first) == width && std::get<2>(it->first) == height) {
            it->second.lastUsed = frame_;
            shownMarks_.Note(it->second);
            marked = true;
        }
        // The most recently used raster of this path at whatever size, needed only if no entry has
        // the exact size.
        if (!latest || it->second.lastUsed > latest->lastUsed) latest = &it->second;
    }
    if (marked || !latest) return;
    latest->lastUsed = frame_;
    shownMarks_.Note(*latest);
}

void SdlSpriteCache::MarkRoundedShown(int width, int height, int radius, uint32_t tint) {
    if (width <= 0 || height <= 0) return;
    // The same clamping as in RoundedRect, or an oversized radius would lead to a key that was
    // never stored.
    radius = std::max(0, std::min(radius, std::min(width, height) / 2));
    const std::string path = RoundedPath(radius);
    if (MarkTinted(path, width, height, tint)) return;
    for (auto it = textures_.lower_bound({path, width, height, 0});
         it != textures_.end() && std::get<0>(it->first) == path &&
         std::get<1>(it->first) == width && std::get<2>(it->first) == height;
         ++it) {
        it->second.lastUsed = frame_;
        shownMarks_.Note(it->second);
    }
}

// The key has no place for a radius, so it becomes part of the path. RoundedRect and
// MarkRoundedShown must both build it here to meet at the same entry.
std::string SdlSpriteCache::RoundedPath(int radius) {
    return "#rounded/" + std::to_string(radius);
}

// Drops the rasters above kLargeBytes that which picks; smaller ones stay whatever it would say.
// The entry handed to which is erased straight after a yes, so it must not be held on to.
void SdlSpriteCache::LetGoLargeIf(const std::function<bool(const Key&, const Entry&)>& which) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        const int64_t bytes = int64_t{it->second.sprite.width} * it->second.sprite.height * 4;
        if (bytes > kLargeBytes && which(it->first, it->second)) {
            bytes_ -= bytes;
            Release(it->second.sprite);
            it = textures_.erase(it);
            shownMarks_.Changed();
        } else {
            ++it;
        }
    }
}

// Works only after this frame's sprites have been asked for or marked and before EndFrame: once
// frame_ has moved on, no entry matches it and all large rasters would go.
void SdlSpriteCache::LetGoUnshownLarge() {
    LetGoLargeIf([this](const Key&, const Entry& e) { return e.lastUsed != frame_; });
}

// Takes every size and tint of the path, even those used this frame. The source stays, so the next
// request can draw it again.
void SdlSpriteCache::LetGoLarge(const std::string& path) {
    LetGoLargeIf([&path](const Key& key, const Entry&) { return std::get<0>(key) == path; });
}

// True for a raster of this size in whatever tint. Unlike Lookup it does not count as a use.
bool SdlSpriteCache::Holds(const std::string& path, int width, int height) const {
    const auto it = textures_.lower_bound({path, width, height, 0});
    return it != textures_.end() && std::get<0>(it->first) == path &&
           std::get<1>(it->first) == width && std::get<2>(it->first) == height;
}

void SdlSpriteCache::EndFrame() {
    ++frame_;
    rasterTicks_ = 0;
    standIns_ = 0;
    // This frame's streaks become the ones to continue from, and the old ones are dropped, so a
    // key not asked for this frame starts over.
    streakBefore_.swap(streakNow_);
    streakNow_.clear();
    for (auto it = textures_.begin(); it != textures_.end();) {
        const int64_t bytes = int64_t{it->second.sprite.width} * it->second.sprite.height * 4;
        // The frame number has already moved on, so a raster used in the frame just ended has age
        // 1. With a limit of 3, one last used in frame 10 goes at the end of frame 13, its third
        // unused frame.
        if (frame_ - it->second.lastUsed > (bytes > kLargeBytes ? kKeepLargeFrames : kKeepFrames)) {
            bytes_ -= bytes;
            Release(it->second.sprite);
            it = textures_.erase(it);
            shownMarks_.Changed();
        } else {
            ++it;
        }
    }
    // Still over the limit, the longest unused go first, even if they were used in the frame just
    // ended; such a raster has to be made again when it is next asked for.
    while (bytes_ > kMaxBytes && !textures_.empty()) {
        auto oldest = textures_.begin();
        for (auto it = textures_.begin(); it != textures_.end(); ++it)
            if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        bytes_ -= int64_t{oldest->second.sprite.width} * oldest->second.sprite.height * 4;
        Release(oldest->second.sprite);
        textures_.erase(oldest);
        shownMarks_.Changed();
    }
}

}  // namespace dl
