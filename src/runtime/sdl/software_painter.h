#pragma once
// Paints into a window's own 32-bit pixels (0xAARRGGBB words, or 0x00RRGGBB where the window
// keeps no alpha): filled boxes, pictures copied or blended and scaled to a box, and turned
// pictures. It stands in for SDL's software drawing, which blends pixel by pixel and several
// times slower; the results match SDL's blending to within rounding.
//
// Pictures are ARGB8888 with straight (not premultiplied) alpha, as the rasteriser and the font
// renderer give them. A modulate colour multiplies every channel of a picture (0xFFFFFFFF
// leaves it as it is), the way SDL applies a texture's colour and alpha mod.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/sdl/run_coded_raster.h"

namespace dl {

class SoftwarePainter {
public:
    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
        bool Empty() const { return w <= 0 || h <= 0; }
    };
    // A run of pixels in a row.
    struct Span {
        int x0 = 0, x1 = 0;  // [x0, x1); empty when x1 <= x0
        bool Empty() const { return x1 <= x0; }
        // Grown to hold the other span too.
        void Take(const Span& o) {
            if (o.Empty()) return;
            if (Empty()) {
                *this = o;
                return;
            }
            x0 = std::min(x0, o.x0);
            x1 = std::max(x1, o.x1);
        }
    };
    // Pixels of a picture; pitch in pixels. A wholly opaque picture may come instead as packed
    // rows of three bytes a pixel (blue, green, red), a quarter smaller; pitch then in bytes.
    struct Image {
        const uint32_t* pixels = nullptr;
        int pitch = 0;
        int width = 0, height = 0;
        const uint8_t* packed = nullptr;
        // Optionally, per row, the span of pixels that are not wholly clear: a blend reads no
        // more of the row.
        const Span* rows = nullptr;
        // Or the picture as runs of pixels (see RunCodedRaster), with no pixels nor packed rows.
        const uint32_t* coded = nullptr;
        bool Valid() const { return pixels || packed || coded; }
        // Pixel x of row y (as 0xFFRRGGBB when packed).
        uint32_t At(int x, int y) const {
            if (coded) return RunCodedRaster::PixelAt(coded, x, y);
            if (!packed) return pixels[static_cast<std::ptrdiff_t>(y) * pitch + x];
            const uint8_t* p = packed + static_cast<std::ptrdiff_t>(y) * pitch + 3 * x;
            return 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
        }
    };
    static constexpr uint32_t kNoModulate = 0xFFFFFFFFu;
    // A box in fractional pixels with its corners rounded by rx and ry (ellipses).
    struct Rounded {
        float x = 0, y = 0, w = 0, h = 0;
        float rx = 0, ry = 0;
    };

    // The target's pixels (pitch in pixels); nothing outside it is touched.
    SoftwarePainter(uint32_t* pixels, int pitch, int width, int height);

    // Painting stays inside this box (and the target).
    void SetClip(const Box& clip);
    const Box& clip() const { return clip_; }

    // Fills the box with the colour, blended over what is there unless it is opaque.
    void Fill(const Box& box, uint32_t argb);
    // Draws the src part of the image over dst, scaled to it (each target pixel takes the
    // nearest source pixel). Blended, or with blend false copied with its alpha.
    void Draw(const Image& image, const Box& src, const Box& dst, uint32_t modulate, bool blend);
    // Draws the src part of the image over a w x h box centred at (cx, cy), turned clockwise by
    // angleDegrees about that centre and, when flipped, mirrored top to bottom first; sampled
    // between pixels, always blended.
    void DrawTurned(const Image& image, const Box& src, float cx, float cy, float w, float h,
                    float angleDegrees, bool flipped, uint32_t modulate);

    // Cutting what is painted next to a rounded box: KeepCorners keeps the pixels of the box's
    // corners (inside the clip) as they are, CutCorners puts them back after the painting, by
    // how much of each pixel lies outside the rounded shape (its edge smoothed over a pixel).
    void KeepCorners(const Rounded& round);
    void CutCorners();

    // While a box is watched, the pixels written in each of its rows are noted as one span, from
    // the first to the last (a clear pixel skipped in a blend is not written). Watching a new box
    // forgets the old one's spans.
    void Watch(const Box& area);
    void Unwatch() { watching_ = false; }
    const Box& watched() const { return watched_; }
    const std::vector<Span>& written() const { return written_; }  // a span per watched row

    // One pixel of the blend, as the painter does it everywhere: src (already modulated) over dst.
    static uint32_t Over(uint32_t src, uint32_t dst);
    // A pixel's channels multiplied by those of the modulate colour.
    static uint32_t Modulated(uint32_t pixel, uint32_t modulate);

private:
    // Writes n source pixels over the row at dst.
    void Row(uint32_t* dst, const uint32_t* src, int n, uint32_t modulate, bool blend);
    // Draw of a run-coded picture (area: dst inside the clip).
    void DrawCoded(const Image& image, const Box& src, const Box& dst, const Box& area,
                   uint32_t modulate, bool blend);
    static Box Intersect(const Box& a, const Box& b);
    // Notes pixels [x0, x1) of row y as written, when watched.
    void Wrote(int y, int x0, int x1) {
        if (watching_) Note(y, x0, x1);
    }
    void Note(int y, int x0, int x1);

    uint32_t* pixels_;
    int pitch_, width_, height_;
    Box clip_;
    std::vector<int> columns_;       // source column of each target column of a scaled draw
    std::vector<uint32_t> gather_;   // one scaled row of source pixels
    std::vector<uint32_t> decoded_;  // one whole row of a run-coded picture, for a scaled draw
    bool watching_ = false;
    Box watched_;
    Rounded round_;
    Box corners_[4];
    std::vector<uint32_t> kept_;  // the corners' pixels, box after box, row after row
    std::vector<Span> written_;
};

}  // namespace dl
