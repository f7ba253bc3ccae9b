#include "runtime/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/services/log.h"
#include "platform/ui/text.h"
#include "platform/ui/text_wrap.h"
#include "runtime/sdl/item_look.h"
#include "runtime/sdl/painter_target.h"
#include "runtime/sdl/sdl_render_target.h"

namespace dl {

namespace {

constexpr float kDegreesPerRadian = 57.2957795f;
// A line of the game's font is this many em high (its ascent and descent).
constexpr float kLineHeight = 1.17f;

// Clamped first, then rounded to nearest: 0.5 gives 127.5 and so 128. Opacity is tested on this
// byte, so an alpha of 0.999 (254.7, rounded to 255) already counts as opaque.
Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

SoftwarePainter::Box BoxOf(const SDL_Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

// A text's kept pixels (ARGB8888), for the painter; none without a surface.
SoftwarePainter::Image PixelsOf(const SDL_Surface* surface) {
    if (!surface) return {};
    return {static_cast<const uint32_t*>(surface->pixels), surface->pitch / 4, surface->w,
            surface->h};
}

// 0xRRGGBBAA, the order the sprite and text caches are given, unlike Argb. Opaque red is
// 0xFF0000FF here and 0xFFFF0000 there, so the two must not be mixed up.
uint32_t Packed(Color c) {
    return static_cast<uint32_t>(Channel(c.r)) << 24 | static_cast<uint32_t>(Channel(c.g)) << 16 |
           static_cast<uint32_t>(Channel(c.b)) << 8 | Channel(c.a);
}

// How an item's node units map onto screen pixels.
struct Axes {
    float sx, sy;  // world length of one node unit along the node's x and y axes
    float angle;   // screen degrees, clockwise
    bool mirrored;
};

// World y points up and screen y down, so the angle is negated. A negative determinant means a
// mirror image, expressed as a vertical flip plus a turn: a = -1, d = 1 (flipped left to right)
// gives an angle of -180 and mirrored, which together make the same picture.
Axes AxesOf(const Affine& m) {
    return {std::hypot(m.a, m.b), std::hypot(m.c, m.d), -std::atan2(m.b, m.a) * kDegreesPerRadian,
            m.a * m.d - m.b * m.c < 0};
}

// Where an upright, unmirrored quad lands in whole pixels; nothing for any other.
std::optional<SDL_Rect> UprightBox(const Rect& quad, const Affine& world,
                                   const Viewport& viewport) {
    const Axes axes = AxesOf(world);
    // A half turn is refused as well: its edges are level, but its picture is upside down, so an
    // opaque part measured on the raster would land in the wrong place.
    if (std::fabs(axes.angle) >= 0.01f || axes.mirrored) return std::nullopt;
    const float ppw = viewport.pixelsPerWorld();
    const Vec2 centre = viewport.WorldToScreen(
        world.Apply({quad.xMin + quad.width / 2, quad.yMin + quad.height / 2}));
    const float w = quad.width * axes.sx * ppw, h = quad.height * axes.sy * ppw;
    // The same rounding as in Paint, and it must stay so: an opaque box that is one pixel off from
    // what gets painted would hide items that should show. Centre 10 and width 5 give edges 7.5
    // and 12.5, so pixels 8 to 13.
    const int x0 = static_cast<int>(std::lround(centre.x - w / 2)),
              y0 = static_cast<int>(std::lround(centre.y - h / 2));
    const int x1 = static_cast<int>(std::lround(centre.x + w / 2)),
              y1 = static_cast<int>(std::lround(centre.y + h / 2));
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// Shared edges count as inside, so a box is inside itself.
bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

SDL_Rect SdlRenderer::PixelBox(const Viewport& v, const Rect& world) {
    const Vec2 topLeft = v.WorldToScreen({world.xMin, world.yMin + world.height});
    const Vec2 bottomRight = v.WorldToScreen({world.xMin + world.width, world.yMin});
    const int x0 = static_cast<int>(std::lround(topLeft.x)),
              y0 = static_cast<int>(std::lround(topLeft.y));
    const int x1 = static_cast<int>(std::lround(bottomRight.x)),
              y1 = static_cast<int>(std::lround(bottomRight.y));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

SDL_Rect SdlRenderer::GameBox(const Viewport& viewport) {
    const Rect a = viewport.area();
    return {static_cast<int>(std::lround(a.xMin)), static_cast<int>(std::lround(a.yMin)),
            static_cast<int>(std::lround(a.width)), static_cast<int>(std::lround(a.height))};
}

// keepPixels_ is settled here once, from the first target, and SetTarget does not change it. It is
// declared before the two caches because their constructors read it.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::string& assetDir, SDL_Surface* target)
    : renderer_(renderer),
      keepPixels_(Paintable(target)),
      sprites_(renderer, assetDir, keepPixels_),
      texts_(renderer, assetDir + "/" + kFontFile, keepPixels_) {
    SetTarget(target);
}

SDL_Rect SdlRenderer::Covering(const Rect& r) {
    const int x0 = static_cast<int>(std::floor(r.xMin)), y0 = static_cast<int>(std::floor(r.yMin));
    return {x0, y0, static_cast<int>(std::ceil(r.xMin + r.width)) - x0,
            static_cast<int>(std::ceil(r.yMin + r.height)) - y0};
}

// Pixels are read and written directly through the surface's pointer, so it must need no locking.
// The channel masks must match what Argb builds, and the pitch must divide by 4 because it is
// later counted in whole pixels.
bool SdlRenderer::Paintable(const SDL_Surface* s) {
    return s && s->format && s->pixels && !SDL_MUSTLOCK(s) && s->format->BytesPerPixel == 4 &&
           s->format->Rmask == 0x00FF0000u && s->format->Gmask == 0x0000FF00u &&
           s->format->Bmask == 0x000000FFu && s->pitch % 4 == 0;
}

void SdlRenderer::SetTarget(SDL_Surface* target) {
    target_.reset();
    painting_ = nullptr;
    if (!keepPixels_) {
        target_ = std::make_unique<SdlRenderTarget>(renderer_, sprites_);
        return;
    }
    if (!Paintable(target)) {
        Log::Warning("The window's new surface cannot be painted; nothing is drawn");
        return;
    }
    auto painting = std::make_unique<PainterTarget>(renderer_, target);
    painting_ = painting.get();
    target_ = std::move(painting);
}

void SdlRenderer::ClearCaches() {
    sprites_.Clear();
    texts_.Clear();
    cover_.known = false;
}

bool SdlRenderer::Draw(const std::vector<DrawItem>& items, const Viewport& viewport,
                       const std::vector<Rect>* dirty, const std::vector<Rect>* bounds,
                       BoxPainter* boxes) {
    standInBoxes_.clear();
    if (!target_) return true;
    target_->Begin();
    bounds_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        bounds_[i] = BoxOf(Covering(bounds && i < bounds->size()
                                        ? (*bounds)[i]
                                        : ItemLook::PixelBounds(items[i], viewport)));
    }
    // What the frame shows is marked before it is drawn: on the software path a large raster it
    // no longer shows (the last screen's backdrop) is let go before the ones that take its place
    // are read.
    MarkShown(items, viewport);
    if (painting_) sprites_.LetGoUnshownLarge();
    if (boxes) boxes->Begin(viewport, !dirty);
    if (!dirty) {
        Pass(items, viewport, nullptr, 0, items.size());
    } else {
        for (const Rect& d : *dirty) {
            const SDL_Rect box = Covering(d);
            if (boxes && boxes->Paint(items, viewport, box)) continue;
            Pass(items, viewport, &box, 0, items.size());
        }
    }
    if (boxes) boxes->End();
    target_->End();
    const bool exact = !sprites_.UsedStandIn() && texts_.StandInCount() == 0;
    sprites_.EndFrame();
    texts_.EndFrame();
    return exact;
}

void SdlRenderer::MarkShown(const std::vector<DrawItem>& items, const Viewport& viewport) {
    // What each item shows from the caches: its sprite, its rounded face's size, its text.
    // A fingerprint of them all (FNV-1a, a word at a time). Should two frames' fingerprints
    // meet by chance, a raster might go unmarked: at worst it is read again, never drawn wrong.
    shown_.clear();
    setTexts_.assign(items.size(), SetText{});
    constexpr uint64_t kBasis = 0xcbf29ce484222325ull;
    uint64_t sprites = kBasis, texts = kBasis;
    auto mix = [](uint64_t& into, uint64_t value) { into = (into ^ value) * 0x100000001b3ull; };
    // An item wholly out of view (a panel slid away, still active) keeps no raster: it is read
    // back from the disk cache if it comes back.
    const SDL_Rect game = GameBox(viewport);
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        Shown s;
        const SoftwarePainter::Box& b = bounds_[i];
        if (b.Empty() || b.x >= game.x + game.w || b.y >= game.y + game.h || b.x + b.w <= game.x ||
            b.y + b.h <= game.y) {
            mix(sprites, 2);
            shown_.push_back(s);
            continue;
        }
        if (!item.sprite.empty()) {
            s.sprite = &item.sprite;
            SpriteSize(item, viewport, s.width, s.height);
            mix(sprites, std::hash<std::string>{}(item.sprite));
            mix(sprites, uint64_t(s.width) << 32 ^ uint64_t(s.height));
        } else if (item.kind != DrawItem::Kind::Text &&
                   RoundedSize(item, viewport, s.width, s.height, s.radius)) {
            s.rounded = true;
            mix(sprites, uint64_t(s.width) << 40 ^ uint64_t(s.height) << 20 ^ uint64_t(s.radius));
        }
        if (item.kind == DrawItem::Kind::Text && item.text) {
            // Keyed by what is drawn: the lines as broken and the size they are set at.
            setTexts_[i] = SetTextOf(item, viewport);
            if (setTexts_[i].size > 0) {
                s.text = &setTexts_[i].lines;
                s.textSize = setTexts_[i].size;
                mix(texts, std::hash<std::string>{}(setTexts_[i].lines));
                mix(texts, static_cast<uint64_t>(s.textSize));
            }
        }
        s.tint = Packed(item.color);
        mix(sprites, s.tint);
        mix(sprites, 1);  // the item's place
        shown_.push_back(s);
    }
    // The same as last frame, with the same rasters kept: they are marked again as they were.
    const bool spritesAgain = sprites_.MarkShownAgain(sprites);
    const bool textsAgain = texts_.MarkShownAgain(texts);
    for (const Shown& s : shown_) {
        if (!spritesAgain) {
            if (s.sprite)
                sprites_.MarkShown(*s.sprite, s.width, s.height, s.tint);
            else if (s.rounded)
                sprites_.MarkRoundedShown(s.width, s.height, s.radius, s.tint);
        }
        if (!textsAgain && s.text) texts_.MarkShown(*s.text, s.textSize);
    }
}

void SdlRenderer::Pass(const std::vector<DrawItem>& items, const Viewport& viewport,
                       const SDL_Rect* box, size_t first, size_t end, bool under) {
    const SDL_Rect game = GameBox(viewport);
    SDL_Rect region = game;
    if (box && !SDL_IntersectRect(box, &game, &region)) region = {0, 0, 0, 0};
    // From the top down: what lies wholly under the opaque part of a picture above it is not
    // painted (nor rasterised) at all.
    constexpr size_t kMaxOccluders = 8;
    std::vector<SDL_Rect>& cores = cores_;
    cores.clear();
    std::vector<char>& hiddenItem = hidden_;
    hiddenItem.assign(items.size(), 0);
    auto inside = [&](const SDL_Rect& r) {
        return std::any_of(cores.begin(), cores.end(),
                           [&](const SDL_Rect& c) { return Inside(r, c); });
    };
    for (size_t i = end; i-- > first && region.w > 0 && region.h > 0;) {
        const SoftwarePainter::Box& b = bounds_[i];
        const SDL_Rect bounds{b.x, b.y, b.w, b.h};
        SDL_Rect seen;
        if (!SDL_IntersectRect(&bounds, &region, &seen) || inside(seen)) {
            hiddenItem[i] = 1;
            continue;
        }
        SDL_Rect core;
        if (OpaquePart(items[i], viewport, core) && SDL_IntersectRect(&core, &region, &core)) {
            if (cores.size() < kMaxOccluders) {
                cores.push_back(core);
            } else {
                auto smallest = std::min_element(
                    cores.begin(), cores.end(),
                    [](const SDL_Rect& l, const SDL_Rect& r) { return l.w * l.h < r.w * r.h; });
                if (smallest->w * smallest->h < core.w * core.h) *smallest = core;
            }
        }
    }
    const bool hidden = region.w > 0 && region.h > 0 && inside(region);
    if (under && !hidden) {
        target_->FillOpaque(box, letterbox_);
    } else if (under) {
        // The game area is all covered: only the letterbox bars in the box are filled.
        const SDL_Rect all =
            box ? *box : SDL_Rect{0, 0, viewport.pixelWidth(), viewport.pixelHeight()};
        const SDL_Rect bars[] = {
            {all.x, all.y, all.w, game.y - all.y},
            {all.x, game.y + game.h, all.w, all.y + all.h - game.y - game.h},
            {all.x, game.y, game.x - all.x, game.h},
            {game.x + game.w, game.y, all.x + all.w - game.x - game.w, game.h}};
        for (const SDL_Rect& bar : bars) {
            SDL_Rect part;
            if (SDL_IntersectRect(&bar, &all, &part)) target_->FillOpaque(&part, letterbox_);
        }
    }
    for (size_t i = first; i < end; ++i) {
        const DrawItem& item = items[i];
        if (hiddenItem[i]) continue;
        SDL_Rect clip;
        if (!SetClip(item, viewport, box, &clip)) continue;
        if (!item.RoundCut()) {
            DrawItemIn(item, viewport, i);
            continue;
        }
        // Two pointers in the call, which std::function holds without allocating.
        const struct {
            const DrawItem& item;
            const Viewport& viewport;
            size_t index;
        } what{item, viewport, i};
        target_->CutRounded(RoundedBox(item, viewport), clip,
                            [this, &what] { DrawItemIn(what.item, what.viewport, what.index); });
    }
}

void SdlRenderer::DrawItemIn(const DrawItem& item, const Viewport& viewport, size_t index) {
    if (item.kind == DrawItem::Kind::Text)
        DrawText(item, viewport, index);
    else
        DrawPicture(item, viewport);
}

SoftwarePainter::Rounded SdlRenderer::RoundedBox(const DrawItem& item, const Viewport& viewport) {
    const Rect& r = item.roundClip;
    const Vec2 topLeft = viewport.WorldToScreen({r.xMin, r.yMin + r.height});
    const Vec2 bottomRight = viewport.WorldToScreen({r.xMin + r.width, r.yMin});
    const float ppw = viewport.pixelsPerWorld();
    return {topLeft.x,
            topLeft.y,
            bottomRight.x - topLeft.x,
            bottomRight.y - topLeft.y,
            std::min(item.roundCorner.x * ppw, (bottomRight.x - topLeft.x) / 2),
            std::min(item.roundCorner.y * ppw, (bottomRight.y - topLeft.y) / 2)};
}

std::optional<size_t> SdlRenderer::FirstShown(const std::vector<DrawItem>& items,
                                              const Viewport& viewport) {
    const SDL_Rect game = GameBox(viewport);
    for (size_t i = items.size(); i-- > 0;) {
        const DrawItem& item = items[i];
        if (item.kind == DrawItem::Kind::Text || item.kind == DrawItem::Kind::Quad ||
            Channel(item.color.a) < 255)
            continue;
        // Only a picture as large as the game area can cover it; most are far smaller, which
        // the size of its rect on screen tells before its corners are placed.
        const Affine& m = item.world;
        const float ppw = viewport.pixelsPerWorld();
        if ((std::fabs(m.a) * item.local.width + std::fabs(m.c) * item.local.height) * ppw <
                static_cast<float>(game.w) - 1 ||
            (std::fabs(m.b) * item.local.width + std::fabs(m.d) * item.local.height) * ppw <
                static_cast<float>(game.h) - 1)
            continue;
        const Rect bounds = ItemLook::PixelBounds(item, viewport);
        if (bounds.width < game.w || bounds.height < game.h) continue;
        // The backdrop found last time, drawn the same: its opaque part is known.
        SDL_Rect core;
        const int standIns = sprites_.StandInCount();
        const bool known = cover_.known && cover_.width == viewport.pixelWidth() &&
                           cover_.height == viewport.pixelHeight() &&
                           ItemLook::SameDrawing(item, cover_.item);
        // A new backdrop, not read yet: on the software path the last one, when nothing above
        // draws it, is let go first (a change of screen holds one backdrop, not two).
        if (!known && painting_ && cover_.known && !item.sprite.empty() &&
            item.sprite != cover_.item.sprite) {
            int w = 0, h = 0;
            SpriteSize(item, viewport, w, h);
            if (!sprites_.Holds(item.sprite, w, h) &&
                std::none_of(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, items.end(),
                             [&](const DrawItem& d) { return d.sprite == cover_.item.sprite; }))
                sprites_.LetGoLarge(cover_.item.sprite);
        }
        if (known) {
            core = {cover_.core.x, cover_.core.y, cover_.core.w, cover_.core.h};
        } else if (!OpaquePart(item, viewport, core)) {
            continue;
        }
        if (!Inside(game, core)) continue;
        // (Not one measured on a stand-in raster: the exact one comes later.)
        if (!known && sprites_.StandInCount() == standIns)
            cover_ = {true, item, BoxOf(core), viewport.pixelWidth(), viewport.pixelHeight()};
        return i;
    }
    return std::nullopt;
}

bool SdlRenderer::OpaquePart(const DrawItem& item, const Viewport& viewport, SDL_Rect& out) {
    if (item.kind == DrawItem::Kind::Text || Channel(item.color.a) < 255) return false;
    // Out of view it hides nothing, and its raster is not looked up (which would keep it).
    const Rect bounds = ItemLook::PixelBounds(item, viewport);
    const SDL_Rect game = GameBox(viewport);
    if (bounds.width <= 0 || bounds.height <= 0 || bounds.xMin >= game.x + game.w ||
        bounds.yMin >= game.y + game.h || bounds.xMin + bounds.width <= game.x ||
        bounds.yMin + bounds.height <= game.y)
        return false;
    Picture p;
    if (!PreparePicture(item, viewport, p) || p.partial || p.coreW <= 0) return false;
    const std::optional<SDL_Rect> dst = UprightBox(p.quad, item.world, viewport);
    if (!dst) return false;
    out = CoreBox(p, *dst);
    if (item.clipped) {
        const SDL_Rect clip = PixelBox(viewport, item.clip);
        if (!SDL_IntersectRect(&out, &clip, &out)) return false;
    }
    return out.w > 0 && out.h > 0;
}

SDL_Rect SdlRenderer::CoreBox(const Picture& p, const SDL_Rect& dst) {
    if (p.coreW <= 0 || p.coreH <= 0 || p.texWidth <= 0 || p.texHeight <= 0) return {0, 0, 0, 0};
    // One pixel in from each side, where linear filtering of a scaled texture may reach out; a
    // plain rectangle or a raster drawn at its own size lands exactly.
    const int in = p.plain || (p.texWidth == dst.w && p.texHeight == dst.h) ? 0 : 1;
    // The near edge is rounded up and the far edge down, so half-covered pixels are left out. A
    // raster 100 wide with its core at 5, 90 wide, drawn 50 wide at x 0: 2.5 becomes 3, plus 1 is
    // 4; 47.5 becomes 47, minus 1 is 46. The core is then 42 pixels wide.
    const int x0 = dst.x + (p.coreX * dst.w + p.texWidth - 1) / p.texWidth + in;
    const int y0 = dst.y + (p.coreY * dst.h + p.texHeight - 1) / p.texHeight + in;
    const int x1 = dst.x + (p.coreX + p.coreW) * dst.w / p.texWidth - in;
    const int y1 = dst.y + (p.coreY + p.coreH) * dst.h / p.texHeight - in;
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool SdlRenderer::SetClip(const DrawItem& item, const Viewport& viewport, const SDL_Rect* box,
                          SDL_Rect* out) {
    // Everything is cut to the game area, so the letterbox bars stay clean.
    SDL_Rect clip = GameBox(viewport);
    SDL_Rect both;
    if (item.clipped) {
        const SDL_Rect box = PixelBox(viewport, item.clip);
        if (!SDL_IntersectRect(&clip, &box, &both)) return false;
        clip = both;
    }
    if (box) {
        if (!SDL_IntersectRect(&clip, box, &both)) return false;
        clip = both;
    }
    if (clip.w <= 0 || clip.h <= 0) return false;
    if (out) *out = clip;
    target_->SetClip(clip);
    return true;
}

void SdlRenderer::Paint(const Image& image, const SDL_Rect* src, const Rect& quad,
                        const Affine& world, const Viewport& viewport, Color color,
                        const Picture* picture) {
    const bool plain = picture && picture->plain;
    if ((!plain && !image.Valid()) || quad.width <= 0 || quad.height <= 0) return;
    const Axes axes = AxesOf(world);
    const float ppw = viewport.pixelsPerWorld();
    const Vec2 centre = viewport.WorldToScreen(
        world.Apply({quad.xMin + quad.width / 2, quad.yMin + quad.height / 2}));
    const float w = quad.width * axes.sx * ppw, h = quad.height * axes.sy * ppw;
    const bool upright = std::fabs(axes.angle) < 0.01f && !axes.mirrored;
    // Blending is most of a software frame's cost; what hides its background is copied.
    const bool opaque = picture && picture->opaque && Channel(color.a) == 255;
    if (!upright) {
        target_->DrawTurned(plain ? nullptr : &image, src, centre.x, centre.y, w, h, axes.angle,
                            axes.mirrored, color);
        return;
    }
    // Whole pixels: a sprite rasterised at this size lands on the pixel grid, crisp.
    const int x0 = static_cast<int>(std::lround(centre.x - w / 2)),
              y0 = static_cast<int>(std::lround(centre.y - h / 2));
    const int x1 = static_cast<int>(std::lround(centre.x + w / 2)),
              y1 = static_cast<int>(std::lround(centre.y + h / 2));
    const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
    if (dst.w <= 0 || dst.h <= 0) return;
    if (plain)
        target_->Fill(dst, color);
    else
        target_->Draw(image, src, dst, color, opaque);
}

// The smaller of the two scales sets the radius under uneven scaling. Below half a pixel the
// corner would not show, so a radius of 0.45 pixels makes a plain rectangle, while 0.5 rounds to
// 1. MarkShown and PreparePicture both rely on these sizes to name the same raster.
bool SdlRenderer::RoundedSize(const DrawItem& item, const Viewport& viewport, int& width,
                              int& height, int& radius) {
    const Axes axes = AxesOf(item.world);
    const float ppw = viewport.pixelsPerWorld();
    const float r = item.cornerRadius * std::min(axes.sx, axes.sy) * ppw;
    width = static_cast<int>(std::lround(item.local.width * axes.sx * ppw));
    height = static_cast<int>(std::lround(item.local.height * axes.sy * ppw));
    radius = static_cast<int>(std::lround(r));
    return r >= 0.5f && width > 1 && height > 1;
}

void SdlRenderer::SpriteSize(const DrawItem& item, const Viewport& viewport, int& width,
                             int& height) {
    // As PreparePicture asks the cache for it.
    const Axes axes = AxesOf(item.world);
    const float ppw = viewport.pixelsPerWorld();
    float pw = item.local.width * axes.sx * ppw, ph = item.local.height * axes.sy * ppw;
    if (item.preserveAspect && pw > 0 && ph > 0)
        if (const auto size = sprites_.IntrinsicSize(item.sprite)) {
            const float scale = std::min(pw / size->first, ph / size->second);
            pw = size->first * scale;
            ph = size->second * scale;
        }
    width = static_cast<int>(std::lround(pw));
    height = static_cast<int>(std::lround(ph));
}

bool SdlRenderer::PreparePicture(const DrawItem& item, const Viewport& viewport, Picture& out) {
    out = Picture{};
    if (item.color.a <= 0) return false;  // an invisible cover only takes hits
    const float fill = std::clamp(item.fillAmount, 0.f, 1.f);
    if (fill <= 0 || item.local.width <= 0 || item.local.height <= 0) return false;
    const Axes axes = AxesOf(item.world);
    const float ppw = viewport.pixelsPerWorld();
    Rect quad = item.local;
    float pw = quad.width * axes.sx * ppw, ph = quad.height * axes.sy * ppw;

    Image image;
    bool plain = false;
    int texW = 0, texH = 0;
    bool opaque = false;
    if (!item.sprite.empty()) {
        if (item.preserveAspect) {
            if (const auto size = sprites_.IntrinsicSize(item.sprite)) {
                const float s = std::min(pw / size->first, ph / size->second);
                const float fw = size->first * s, fh = size->second * s;
                quad = {quad.xMin + quad.width * (1 - fw / pw) / 2,
                        quad.yMin + quad.height * (1 - fh / ph) / 2, quad.width * fw / pw,
                        quad.height * fh / ph};
                pw = fw;
                ph = fh;
            }
        }
        const SdlSpriteCache::SpriteTexture t =
            sprites_.Sprite(item.sprite, static_cast<int>(std::lround(pw)),
                            static_cast<int>(std::lround(ph)), Packed(item.color));
        image = {t.texture, t.Pixels(), t.width, t.height};
        texW = t.width;
        texH = t.height;
        opaque = t.opaque;
        out.tinted = t.tinted;
        out.coreX = t.coreX;
        out.coreY = t.coreY;
        out.coreW = t.coreW;
        out.coreH = t.coreH;
    } else {
        int iw = 0, ih = 0, radius = 0;
        if (RoundedSize(item, viewport, iw, ih, radius)) {
            const SdlSpriteCache::SpriteTexture t =
                sprites_.RoundedRect(iw, ih, radius, Packed(item.color));
            image = {t.texture, t.Pixels(), t.width, t.height};
            texW = iw;
            texH = ih;
            out.tinted = t.tinted;
        } else {
            plain = true;
            opaque = true;
            out.coreW = out.coreH = 1;
        }
    }
    if (!plain && !image.Valid()) return false;

    out.texWidth = std::max(1, texW);
    out.texHeight = std::max(1, texH);
    out.image = image;
    out.plain = plain;
    out.srcWidth = texW;
    out.srcHeight = texH;
    out.opaque = opaque;
    if (fill < 1) {
        // Filled from the left: the left part of the picture at its full-size raster.
        quad.width *= fill;
        if (texW > 0) {
            out.srcWidth = std::max(1, static_cast<int>(std::lround(texW * fill)));
            out.partial = true;
        }
    }
    out.quad = quad;
    return true;
}

void SdlRenderer::DrawPicture(const DrawItem& item, const Viewport& viewport) {
    Picture p;
    const int standIns = sprites_.StandInCount();
    if (!PreparePicture(item, viewport, p)) return;
    if (sprites_.StandInCount() > standIns)
        standInBoxes_.push_back(ItemLook::PixelBounds(item, viewport));
    const SDL_Rect src{0, 0, p.srcWidth, p.srcHeight};
    if (p.partial) p.coreW = 0;  // the opaque part was measured on the whole raster
    Paint(p.image, p.partial ? &src : nullptr, p.quad, item.world, viewport,
          p.tinted ? Color::White() : item.color, &p);
}

SdlRenderer::SetText SdlRenderer::SetTextOf(const DrawItem& item, const Viewport& viewport) {
    SetText set;
    if (!item.text || item.color.a <= 0) return set;
    const Text& t = *item.text;
    const Axes axes = AxesOf(item.world);
    const float ppw = viewport.pixelsPerWorld();
    set.ppuX = axes.sx * ppw;
    set.ppuY = axes.sy * ppw;
    if (set.ppuX <= 0 || set.ppuY <= 0) return set;
    int size = static_cast<int>(std::lround(t.fontSize * set.ppuY));
    if (size < 1) return set;
    size = std::min(size, SdlTextCache::kMaxPixelSize);
    set.outlineScale = t.outlineWidth > 0 ? t.outlineWidth * set.ppuY / size : 0;

    const float rectW = item.local.width * set.ppuX;
    if (t.wrap && rectW >= 1) {
        // Lines as wide as the rect; smaller only while they stand taller than it.
        const float rectH = item.local.height * set.ppuY;
        const int least = std::max(1, static_cast<int>(std::lround(t.minFontSize * set.ppuY)));
        for (int tries = 0; tries < 12; ++tries) {
            const float room = rectW - 2 * set.Outline(size);
            set.lines = WrapText(t.text, room, [&](const std::string& line) {
                return static_cast<float>(texts_.MeasureWidth(line, size));
            });
            const int lines =
                1 + static_cast<int>(std::count(set.lines.begin(), set.lines.end(), '\n'));
            const float high = static_cast<float>(lines) * kLineHeight * static_cast<float>(size);
            const bool fits = high <= rectH && texts_.MeasureWidth(set.lines, size) <= room;
            if (fits || size <= least) break;
            size = std::max(least, std::min(size - 1, static_cast<int>(size * 0.92f)));
        }
    } else {
        set.lines = t.text;
        if (t.shrinkToFit && rectW >= 1) {
            // Re-rasterise smaller rather than squeeze the bitmap, so a long line stays crisp.
            for (int tries = 0; tries < 8 && size > 1; ++tries) {
                const int width = texts_.MeasureWidth(t.text, size) + 2 * set.Outline(size);
                if (width <= rectW) break;
                const int next = static_cast<int>(std::floor(size * rectW / width));
                size = std::max(1, std::min(size - 1, next));
            }
        }
    }
    set.size = size;
    return set;
}

void SdlRenderer::DrawText(const DrawItem& item, const Viewport& viewport, size_t index) {
    // Set once a frame where it is marked shown (see MarkShown), so the lines marked are the
    // lines drawn; an item out of view then is set here.
    SetText& set = setTexts_[index];
    if (set.size <= 0) set = SetTextOf(item, viewport);
    if (set.size <= 0) return;
    const Text& t = *item.text;
    const int size = set.size;
    const float ppuX = set.ppuX, ppuY = set.ppuY;
    auto outlineFor = [&](int px) { return set.Outline(px); };
    const int standIns = texts_.StandInCount();
    const Color outlineColor = t.outlineColor.WithAlpha(t.outlineColor.a * item.color.a);
    const SdlTextCache::Rendered r = texts_.Get(set.lines, size, outlineFor(size), t.align,
                                                Packed(item.color), Packed(outlineColor));
    if (!r.fill && !r.fillSurface) return;
    if (texts_.StandInCount() > standIns)
        standInBoxes_.push_back(ItemLook::PixelBounds(item, viewport));
    // A stand-in of another size is drawn scaled to this one.
    const float scale = r.pixelSize > 0 ? static_cast<float>(size) / r.pixelSize : 1.f;

    const float bw = r.width * scale / ppuX, bh = r.height * scale / ppuY;
    const Rect& box = item.local;
    float x = box.xMin + (box.width - bw) / 2;
    if (t.align == TextAlign::Left) x = box.xMin;
    if (t.align == TextAlign::Right) x = box.xMin + box.width - bw;
    const Rect quad{x, box.yMin + (box.height - bh) / 2, bw, bh};

    if (r.outline || r.outlineSurface) {
        const float w = r.outlineWidth * scale / ppuX, h = r.outlineHeight * scale / ppuY;
        const Rect around{quad.xMin + (quad.width - w) / 2, quad.yMin + (quad.height - h) / 2, w,
                          h};
        Paint({r.outline, PixelsOf(r.outlineSurface), r.outlineWidth, r.outlineHeight}, nullptr,
              around, item.world, viewport, r.outlineColoured ? Color::White() : outlineColor);
    }
    Paint({r.fill, PixelsOf(r.fillSurface), r.width, r.height}, nullptr, quad, item.world, viewport,
          r.fillColoured ? Color::White() : item.color);
}

}  // namespace dl
