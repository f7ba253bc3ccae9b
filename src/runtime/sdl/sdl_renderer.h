#pragma once
// Paints a scene's draw list: sprites, rounded rectangles, texts and quads, each with its
// position, rotation and scale, letterboxed into the viewport. It lays each item out and hands
// the pixels to its DrawTarget: our painter over a surface, or SDL's renderer.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/draw_list.h"
#include "platform/core/viewport.h"
#include "runtime/sdl/draw_target.h"
#include "runtime/sdl/sdl_sprite_cache.h"
#include "runtime/sdl/sdl_text_cache.h"
#include "runtime/sdl/software_painter.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace dl {

class PainterTarget;

class SdlRenderer {
public:
    static constexpr const char* kFontFile = "fonts/DejaVuSans-Bold.ttf";

    // assetDir holds the sprites ("ui/panel.svg") and the font (kFontFile). With a target (the
    // 32-bit surface a software renderer draws into: a software window's own surface) pictures
    // are kept as pixels and painted into it by a SoftwarePainter, several times faster than
    // SDL's own software drawing; otherwise everything goes through the SDL renderer.
    SdlRenderer(SDL_Renderer* renderer, const std::string& assetDir, SDL_Surface* target = nullptr);
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Colour of the bars around the letterboxed game area.
    void SetLetterboxColor(Color color) { letterbox_ = color; }

    // Paints some dirty boxes a way of its own instead of all the items in them (see
    // UnderlayPainter).
    class BoxPainter {
    public:
        virtual ~BoxPainter() = default;
        // Before a frame's boxes; all: the whole window is painted.
        virtual void Begin(const Viewport& viewport, bool all) = 0;
        // Paints the box; false when the renderer is to paint it the plain way.
        virtual bool Paint(const std::vector<DrawItem>& items, const Viewport& viewport,
                           const SDL_Rect& box) = 0;
        virtual void End() = 0;
    };
    // Clears the current render target and paints the items in order. Nothing is painted
    // outside the viewport's area; with dirty pixel boxes, nothing outside them either (the
    // rest of the target keeps the last frame). False when some sprite was drawn from a raster
    // of another size this time: StandInBoxes() then says where to paint again next frame.
    // bounds: each item's ItemLook::PixelBounds, where the caller knows them already; boxes:
    // what paints the dirty boxes first, where there is one.
    bool Draw(const std::vector<DrawItem>& items, const Viewport& viewport,
              const std::vector<Rect>* dirty = nullptr, const std::vector<Rect>* bounds = nullptr,
              BoxPainter* boxes = nullptr);
    // Paints items [first, end) inside the box (all: the whole game area), the letterbox colour
    // first unless under is false (what lies under them is painted already). Only during a
    // Draw (for its BoxPainter).
    void Pass(const std::vector<DrawItem>& items, const Viewport& viewport, const SDL_Rect* box,
              size_t first, size_t end, bool under = true);
    // During a Draw: each item's pixel bounds.
    const std::vector<SoftwarePainter::Box>& itemBounds() const { return bounds_; }
    // The target when our painter paints it, else none.
    PainterTarget* painting() const { return painting_; }
    // The game area of the viewport in pixels, inside the letterbox bars; a world box in pixels.
    static SDL_Rect GameBox(const Viewport& viewport);
    static SDL_Rect PixelBox(const Viewport& viewport, const Rect& world);
    // After the renderer lost its textures (device reset).
    void ClearCaches();
    // The software window's new surface after a resize (only for a renderer made with one).
    void SetTarget(SDL_Surface* target);
    bool PaintsItself() const { return keepPixels_; }
    // A surface this renderer can paint into itself: 32 bits, red, green and blue where
    // 0x00RRGGBB has them.
    static bool Paintable(const SDL_Surface* surface);
    // The whole pixels that hold a box of fractional pixels.
    static SDL_Rect Covering(const Rect& r);

    const std::vector<Rect>& StandInBoxes() const { return standInBoxes_; }
    // The pixels the item paints with opaque colour (a box inside them); false when none.
    bool OpaquePart(const DrawItem& item, const Viewport& viewport, SDL_Rect& out);
    // The pixel size and corner radius of a plain rounded rectangle's raster; false when the
    // item is drawn as a plain rectangle instead.
    static bool RoundedSize(const DrawItem& item, const Viewport& viewport, int& width, int& height,
                            int& radius);
    // The first item that can show: the last one whose opaque part covers the whole game area
    // (a full-screen menu's backdrop); none when no item covers it. Nothing before it is seen.
    std::optional<size_t> FirstShown(const std::vector<DrawItem>& items, const Viewport& viewport);

    SdlSpriteCache& sprites() { return sprites_; }
    const SdlSpriteCache& sprites() const { return sprites_; }
    SdlTextCache& texts() { return texts_; }

private:
    using Image = Raster;
    // A picture item resolved to its raster and the part of its rect it covers.
    struct Picture {
        Image image;
        bool plain = false;               // a plain rectangle: filled with the item's colour
        int srcWidth = 0, srcHeight = 0;  // texture pixels drawn, from the top left
        bool partial = false;             // only that part of the texture is drawn
        Rect quad;                        // node units
        bool opaque = false;              // the texture hides everything under the quad
        bool tinted = false;              // the item's colour is in the texture's pixels
        // Its fully opaque part, in texture pixels (empty: none).
        int coreX = 0, coreY = 0, coreW = 0, coreH = 0;
        int texWidth = 0, texHeight = 0;
    };
    // The pixels of the opaque part of a picture drawn upright at dst; empty when it has none.
    static SDL_Rect CoreBox(const Picture& p, const SDL_Rect& dst);
    bool PreparePicture(const DrawItem& item, const Viewport& viewport, Picture& out);
    // The pixel size a sprite item's raster is drawn at.
    void SpriteSize(const DrawItem& item, const Viewport& viewport, int& width, int& height);
    void DrawPicture(const DrawItem& item, const Viewport& viewport);
    // How a text item is set this frame: the lines drawn (broken where it wraps) and their
    // pixel size; size 0 when nothing is drawn.
    struct SetText {
        std::string lines;
        int size = 0;
        float ppuX = 0, ppuY = 0;  // pixels per node unit
        float outlineScale = 0;    // outline pixels per pixel of size
        int Outline(int px) const {
            return outlineScale > 0 ? std::max(1, static_cast<int>(std::lround(outlineScale * px)))
                                    : 0;
        }
    };
    SetText SetTextOf(const DrawItem& item, const Viewport& viewport);
    void DrawText(const DrawItem& item, const Viewport& viewport, size_t index);
    // Paints the image (its src part, or all) over the local quad of an item, tinted by color;
    // a plain picture fills the quad with the colour. An opaque picture at full alpha is copied
    // without blending, and so is the opaque part of one that has such a part.
    void Paint(const Image& image, const SDL_Rect* src, const Rect& quad, const Affine& world,
               const Viewport& viewport, Color color, const Picture* picture = nullptr);
    // Marks the rasters that the items show as used this frame, painted or not.
    void MarkShown(const std::vector<DrawItem>& items, const Viewport& viewport);
    // Cuts what is painted next to the item's clip, the game area and the box; false when
    // nothing is left. out: the pixels left.
    bool SetClip(const DrawItem& item, const Viewport& viewport, const SDL_Rect* box,
                 SDL_Rect* out = nullptr);
    void DrawItemIn(const DrawItem& item, const Viewport& viewport, size_t index);
    // The rounded box an item is cut to, in pixels.
    static SoftwarePainter::Rounded RoundedBox(const DrawItem& item, const Viewport& viewport);

    SDL_Renderer* renderer_;
    bool keepPixels_;
    SdlSpriteCache sprites_;
    SdlTextCache texts_;
    // Where the pixels go; none while a surface to paint ourselves cannot be painted. painting_
    // is the same target when it is our painter's.
    std::unique_ptr<DrawTarget> target_;
    PainterTarget* painting_ = nullptr;
    Color letterbox_{0, 0, 0, 1};
    std::vector<Rect> standInBoxes_;
    std::vector<SoftwarePainter::Box> bounds_;  // each item's pixel bounds, this frame
    // Room reused from pass to pass: the occluders found, the items they hide.
    std::vector<SDL_Rect> cores_;
    std::vector<char> hidden_;
    // What each item of the frame shows from the caches (see MarkShown).
    struct Shown {
        const std::string* sprite = nullptr;
        const std::string* text = nullptr;  // as drawn (see SetText)
        int textSize = 0;
        bool rounded = false;
        int width = 0, height = 0, radius = 0;
        uint32_t tint = 0;
    };
    std::vector<Shown> shown_;
    std::vector<SetText> setTexts_;  // each text item's setting this frame, by item
    // The last full-screen backdrop found, with its opaque part in a viewport of that size.
    struct Cover {
        bool known = false;
        DrawItem item;
        SoftwarePainter::Box core;
        int width = 0, height = 0;
    };
    Cover cover_;
};

}  // namespace dl
