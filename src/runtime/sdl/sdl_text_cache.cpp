/*
 * Draws texts with SDL_ttf and keeps the results, as textures or as ARGB8888 surfaces, keyed by
 * text, size, outline, alignment and colours. Get tries the kept entries first, then a rendering
 * of a near size, then the disk cache, and only then draws afresh through Font, Render and Finish.
 * MeasureWidth keeps its own table of widths, which also goes to disk. EndFrame must run once per
 * frame: it moves the frame counter by which renderings and fonts age, while Get and MarkShown
 * renew the renderings in use. The cache owns what Get returns, so a caller must not free it or
 * hold it past its entry's life.
 */
#include "runtime/sdl/sdl_text_cache.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>

#include "platform/services/log.h"
#include "runtime/sdl/mapped_file.h"
#include "runtime/sdl/sdl_ttf_library.h"

namespace dl {

SdlTextCache::SdlTextCache(SDL_Renderer* renderer, std::string fontPath, bool keepPixels)
    : renderer_(renderer), keepPixels_(keepPixels), fontPath_(std::move(fontPath)) {
    // The font's bytes are read when a text is first shaped (most starts draw only cached
    // texts); the disk cache is keyed by the file as it lies on disk: its size, modification
    // time and inode, which a new font (a new build's, an upgrade's) changes.
    struct stat st {};
    // The size must fit an int because SDL_RWFromConstMem takes the length of the font's bytes as
    // one.
    if (::stat(fontPath_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        st.st_size < std::numeric_limits<int>::max()) {
        fontFound_ = true;
        // The device is part of the identity because inode numbers are unique only within one file
        // system.
        const int64_t identity[] = {
            static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
            static_cast<int64_t>(st.st_mtim.tv_nsec), static_cast<int64_t>(st.st_ino),
            static_cast<int64_t>(st.st_dev)};
        fontFingerprint_ = TextDiskCache::Fingerprint(identity, sizeof identity);
    }
    if (!HasFont()) Log::Warning("Font " + fontPath_ + " is missing; texts are not drawn");
}

bool SdlTextCache::FontBytesReady() {
    if (!font_.empty()) return true;
    if (!HasFont()) return false;
    // Read in one piece (not mapped: a font file cut short on disk must not crash the game).
    std::ifstream in(fontPath_, std::ios::binary | std::ios::ate);
    // Opening at the end makes tellg give the file's size; a file that does not open counts as
    // size 0 and ends in the warning below.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    if (size > 0 && size < std::numeric_limits<int>::max()) {
        font_.resize(static_cast<size_t>(size));
        in.seekg(0);
        // A short read drops the whole buffer, so font_ is either the complete file or empty.
        if (!in.read(font_.data(), size)) font_.clear();
    }
    if (font_.empty()) {
        fontFound_ = false;
        Log::Warning("Font " + fontPath_ + " cannot be read; texts not drawn before are not drawn");
    }
    return !font_.empty();
}

// Order matters: the fonts are closed before the library quits, and while font_, whose bytes they
// read, still exists. The library is quit only if its init succeeded here.
SdlTextCache::~SdlTextCache() {
    if (widthsChanged_) StoreWidths();
    Clear();
    for (auto& [key, f] : fonts_) SdlTtfLibrary::Get().closeFont(f.font);
    fonts_.clear();
    if (ttfReady_) SdlTtfLibrary::Get().quit();
}

void SdlTextCache::SetDiskCache(const std::string& dir) {
    disk_ = dir.empty() || !HasFont() ? TextDiskCache() : TextDiskCache(dir, fontFingerprint_);
    // Makes the next width that is not in the table read the new folder's widths.
    widthsLoaded_ = false;
}

void SdlTextCache::StoreWidths() {
    disk_.StoreWidths(widths_);
    widthsChanged_ = false;
}

// A surface over mapped pixels carries a heap-allocated share of the mapping in userdata. The
// share is fetched before the surface is freed, because the field goes with it, and dropped
// afterwards, so the pixels outlive the surface. For a drawn surface userdata is null and the
// delete does nothing.
void SdlTextCache::FreeSurface(SDL_Surface* surface) {
    if (!surface) return;
    auto* file = static_cast<std::shared_ptr<const MappedFile>*>(surface->userdata);
    SDL_FreeSurface(surface);
    delete file;
}

void SdlTextCache::Release(Rendered& r) {
    if (r.fill) SDL_DestroyTexture(r.fill);
    if (r.outline) SDL_DestroyTexture(r.outline);
    FreeSurface(r.fillSurface);
    FreeSurface(r.outlineSurface);
    // Resetting the handles means a second Release of the same rendering finds only nulls.
    r = Rendered{};
}

void SdlTextCache::Clear() {
    for (auto& [key, e] : entries_) Release(e.rendered);
    entries_.clear();
    // Each place that adds or removes entries reports it this way, since MarkShown hands entries
    // to shownMarks_.
    shownMarks_.Changed();
}

// Starts the library on the first call and remembers the result, so a failed start is neither
// repeated nor logged again.
bool SdlTextCache::TtfReady() {
    if (ttfTried_) return ttfReady_;
    ttfTried_ = true;
    const SdlTtfLibrary::Api& ttf = SdlTtfLibrary::Get();
    if (!ttf.error.empty()) return false;  // said once by the library
    ttfReady_ = ttf.init() == 0;
    if (!ttfReady_) Log::Warning(std::string("Text drawing is off: ") + SDL_GetError());
    return ttfReady_;
}

// Returns the open font for this size and outline, or null. The outline is part of the key because
// it is a setting of the font itself; switching it on a shared font would throw away its glyph
// cache. Fonts are closed only in EndFrame and the destructor, so a pointer from here holds until
// the frame ends.
TTF_Font* SdlTextCache::Font(int pixelSize, int outlinePixels) {
    if (!FontBytesReady() || !TtfReady()) return nullptr;
    const SdlTtfLibrary::Api& ttf = SdlTtfLibrary::Get();
    const auto key = std::make_pair(pixelSize, outlinePixels);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.font;
    }
    // The stream reads font_ in place without copying it, so that buffer must not change while a
    // font is open. The 1 passed to openFontRw hands the stream over to SDL_ttf, which closes it.
    SDL_RWops* rw = SDL_RWFromConstMem(font_.data(), static_cast<int>(font_.size()));
    TTF_Font* font = rw ? ttf.openFontRw(rw, 1, pixelSize) : nullptr;
    if (!font) return nullptr;
    ttf.setFontOutline(font, outlinePixels);
    fonts_[key] = {font, frame_};
    return font;
}

int SdlTextCache::MeasureWidth(const std::string& text, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // Shaping a line costs more than drawing it from its raster; a text that fits is measured
    // again every frame it is drawn.
    const auto key = std::make_pair(text, pixelSize);
    if (const auto it = widths_.find(key); it != widths_.end()) return it->second;
    // The stored widths are read at the first miss only. As emplace leaves existing keys alone,
    // widths already measured in this run win over stored ones.
    if (!widthsLoaded_ && DiskOpen()) {
        widthsLoaded_ = true;
        for (auto& [stored, width] : disk_.LoadWidths())
            if (widths_.size() < kMaxMeasured) widths_.emplace(stored, width);
        if (const auto it = widths_.find(key); it != widths_.end()) return it->second;
    }
    // A full table is emptied whole, which bounds its size without tracking the use of each width.
    if (widths_.size() >= kMaxMeasured) widths_.clear();
    const std::optional<int> measured = MeasureUncached(text, pixelSize);
    // A failed measurement is remembered as 0, so it is not tried again while the table holds it.
    widths_[key] = measured.value_or(0);
    if (measured && DiskOpen()) widthsChanged_ = true;
    return measured.value_or(0);
}

// Gives the width of the widest line, or nullopt without a font, which tells a failure from a text
// that is 0 wide.
std::optional<int> SdlTextCache::MeasureUncached(const std::string& text, int pixelSize) {
    TTF_Font* font = Font(pixelSize, 0);
    if (!font) return std::nullopt;
    int widest = 0;
    size_t start = 0;
    // The comparison includes size() so that the last line is handled by the same code. For
    // "ab\ncd" start is 0, then 3, then 6, which is past the size of 5 and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        int w = 0, h = 0;
        if (!line.empty() && SdlTtfLibrary::Get().sizeUtf8(font, line.c_str(), &w, &h) == 0)
            widest = std::max(widest, w);
        start = end + 1;
    }
    return widest;
}

SDL_Surface* SdlTextCache::Render(TTF_Font* font, const std::string& text, TextAlign align,
                                  uint32_t colour) {
    const SdlTtfLibrary::Api& ttf = SdlTtfLibrary::Get();
    // The colour is packed as 0xRRGGBBAA: 0xFF8000FF gives red 255, green 128, blue 0. Its alpha
    // is ignored, as Get passes only opaque colours.
    const SDL_Color white{static_cast<Uint8>(colour >> 24), static_cast<Uint8>(colour >> 16),
                          static_cast<Uint8>(colour >> 8), 255};
    SDL_Surface* surface = nullptr;
    if (text.find('\n') != std::string::npos) {
        ttf.setFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_CENTER);
        surface = ttf.renderBlendedWrapped(font, text.c_str(), white, 0);  // 0: break at '\n' only
    } else {
        surface = ttf.renderBlended(font, text.c_str(), white);
    }
    // PixelsOf and SurfaceOf count on four bytes per pixel in this format. If the conversion fails
    // the result is null, which Finish turns into a failure.
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = argb;
    }
    return surface;
}

// Takes over the surface: it is either kept as it is or uploaded to a texture and freed, so the
// caller must not touch it afterwards. A null surface gives false and leaves the outputs
// unchanged.
bool SdlTextCache::Finish(SDL_Surface* surface, SDL_Texture*& texture, SDL_Surface*& kept,
                          int& width, int& height) {
    if (!surface) return false;
    width = surface->w;
    height = surface->h;
    if (keepPixels_) {
        kept = surface;
        return true;
    }
    texture = SDL_CreateTextureFromSurface(renderer_, surface);
    FreeSurface(surface);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture != nullptr;
}

namespace {

// The surface's ARGB8888 pixels, rows without padding.
TextDiskCache::Raster PixelsOf(SDL_Surface* surface) {
    TextDiskCache::Raster r;
    r.width = surface->w;
    r.height = surface->h;
    r.pixels.resize(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    // Rows are copied one by one because the pitch may be larger than the row: at width 3, 12
    // bytes are taken even if rows lie 16 apart.
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(
            r.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(surface->w),
            static_cast<const Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch,
            static_cast<size_t>(surface->w) * 4);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return r;
}

// A surface over a loaded text's mapped pixels; it holds the mapping (see FreeSurface).
SDL_Surface* SurfaceOf(const TextDiskCache::Raster& r,
                       const std::shared_ptr<const MappedFile>& file) {
    if (!r.mapped || !file) return nullptr;
    // Only read: the surface's pixels are never written.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(r.mapped), r.width, r.height, 32,
                                           r.width * 4, SDL_PIXELFORMAT_ARGB8888);
    // The surface gets its own share of the mapping, so the fill and the outline of one file can
    // be freed in either order. Such a surface must go through FreeSurface, as SDL_FreeSurface
    // alone would leave the share behind.
    if (surface) surface->userdata = new std::shared_ptr<const MappedFile>(file);
    return surface;
}

}  // namespace

bool SdlTextCache::RenderFresh(const std::string& text, int pixelSize, int outlinePixels,
                               TextAlign align, uint32_t fillColour, uint32_t outlineColour,
                               Rendered& r, TextDiskCache::Text* keep) {
    TTF_Font* font = Font(pixelSize, 0);
    if (!font) return false;
    SDL_Surface* fill = Render(font, text, align, fillColour);
    // The pixels are copied before Finish, which may free the surface.
    if (fill && keep) keep->fill = PixelsOf(fill);
    if (!Finish(fill, r.fill, r.fillSurface, r.width, r.height)) return false;
    r.fillColoured = fillColour != kWhite;
    if (outlinePixels > 0) {
        // A failed outline does not fail the text: the fill is returned alone, with outlinePixels
        // at 0.
        if (TTF_Font* outlined = Font(pixelSize, outlinePixels)) {
            SDL_Surface* outline = Render(outlined, text, align, outlineColour);
            if (outline && keep) keep->outline = PixelsOf(outline);
            const bool made =
                Finish(outline, r.outline, r.outlineSurface, r.outlineWidth, r.outlineHeight);
            r.outlineColoured = made && outlineColour != kWhite;
            r.outlinePixels = made ? outlinePixels : 0;
        }
    }
    // Records the outline that was really made, so the stored text does not announce one it lacks.
    if (keep) keep->outlinePixels = r.outlinePixels;
    return true;
}

// Stricter than RenderFresh: when a stored outline cannot be used, the fill is released too and
// false makes Get draw the whole text afresh.
bool SdlTextCache::FromDisk(const TextDiskCache::Text& stored, Rendered& r) {
    if (!Finish(SurfaceOf(stored.fill, stored.file), r.fill, r.fillSurface, r.width, r.height))
        return false;
    if (stored.outlinePixels > 0) {
        if (!Finish(SurfaceOf(stored.outline, stored.file), r.outline, r.outlineSurface,
                    r.outlineWidth, r.outlineHeight)) {
            Release(r);
            return false;
        }
        r.outlinePixels = stored.outlinePixels;
    }
    return true;
}

SdlTextCache::Rendered SdlTextCache::Get(const std::string& text, int pixelSize, int outlinePixels,
                                         TextAlign align, uint32_t fillColour,
                                         uint32_t outlineColour) {
    if (text.empty()) return {};
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    outlinePixels = std::clamp(outlinePixels, 0, pixelSize);
    // Only opaque colours go into the glyphs; a fading text is tinted while drawn.
    if ((fillColour & 0xFF) != 0xFF) fillColour = kWhite;
    // Without an outline its colour has no effect, so it is made white and requests that differ
    // only there share one entry.
    if ((outlineColour & 0xFF) != 0xFF || outlinePixels == 0) outlineColour = kWhite;
    const Key key{text,       pixelSize,    outlinePixels, static_cast<int>(align),
                  fillColour, outlineColour};
    // A new key starts at 0, which marks the first request of this frame; only that one continues
    // the count of the last frame. A text asked for twice in each of three frames in a row thus
    // counts 1, 2, 3.
    int& streak = streakNow_[key];
    if (streak == 0) {
        const auto before = streakBefore_.find(key);
        streak = before == streakBefore_.end() ? 1 : before->second + 1;
    }
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.rendered;
    }
    // When no rendering is near enough the code goes on and draws the exact size at once, so a new
    // text does not wait to settle.
    if (streak < kSettleFrames) {
        // Not settled: the nearest rendering of the same text, if it is near enough.
        Entry* best = nullptr;
        // Keys sort by text first and sizes are at least 1, so size 0 lands before the first
        // rendering of this text, and the loop ends where the text changes.
        for (auto it = entries_.lower_bound({text, 0, 0, 0, 0, 0});
             it != entries_.end() && std::get<0>(it->first) == text; ++it) {
            if (std::get<3>(it->first) != static_cast<int>(align) ||
                (std::get<2>(it->first) > 0) != (outlinePixels > 0) ||
                std::get<4>(it->first) != fillColour || std::get<5>(it->first) != outlineColour)
                continue;
            if (!best || std::abs(std::get<1>(it->first) - pixelSize) <
                             std::abs(best->rendered.pixelSize - pixelSize))
                best = &it->second;
        }
        if (best && best->rendered.pixelSize <= pixelSize * kStandInFactor &&
            pixelSize <= best->rendered.pixelSize * kStandInFactor) {
            best->lastUsed = frame_;
            ++standIns_;
            return best->rendered;
        }
    }
    // Checked only after the lookups, so renderings already held are still returned when the font
    // is gone.
    if (!HasFont()) return {};
    Rendered r;
    r.pixelSize = pixelSize;
    // FromDisk does not set this flag, so it is set here; RenderFresh sets it again after the
    // reset below.
    r.fillColoured = fillColour != kWhite;
    r.outlineColoured = outlineColour != kWhite;
    const TextDiskCache::Key diskKey{
        text, pixelSize, outlinePixels, static_cast<int>(align), fillColour, outlineColour};
    const bool disk = DiskOpen();
    std::optional<TextDiskCache::Text> stored = disk ? disk_.Load(diskKey) : std::nullopt;
    if (!stored || !FromDisk(*stored, r)) {
        // A failed load may have left a size behind, so drawing starts from an empty rendering.
        r = Rendered{};
        r.pixelSize = pixelSize;
        TextDiskCache::Text made;
        if (!RenderFresh(text, pixelSize, outlinePixels, align, fillColour, outlineColour, r,
                         disk ? &made : nullptr))
            return {};
        if (disk) disk_.Store(diskKey, made);
    }
    // Worked out last for both sources, because only now is it known whether there is an outline.
    r.outlineColoured = r.outlinePixels > 0 && outlineColour != kWhite;
    entries_[key] = {r, frame_};
    shownMarks_.Changed();
    return r;
}

void SdlTextCache::MarkShown(const std::string& text, int pixelSize) {
    // Its renderings at that size; without one (a scale tween draws a stand-in), its latest
    // rendering: the sizes a tween went through are left to expire.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    bool marked = false;
    // Size comes second in the key, so this range covers the renderings at that size with whatever
    // outline, alignment or colours.
    for (auto it = entries_.lower_bound({text, pixelSize, 0, 0, 0, 0});
         it != entries_.end() && std::get<0>(it->first) == text &&
         std::get<1>(it->first) == pixelSize;
         ++it) {
        it->second.lastUsed = frame_;
        shownMarks_.Note(it->second);
        marked = true;
    }
    if (marked) return;
    Entry* latest = nullptr;
    for (auto it = entries_.lower_bound({text, 0, 0, 0, 0, 0});
         it != entries_.end() && std::get<0>(it->first) == text; ++it)
        if (!latest || it->second.lastUsed > latest->lastUsed) latest = &it->second;
    if (!latest) return;
    latest->lastUsed = frame_;
    shownMarks_.Note(*latest);
}

void SdlTextCache::EndFrame() {
    // Counted up first, so an entry used in the frame just ended has an age of 1 in the checks
    // below.
    ++frame_;
    // Saves the widths once early in the run, without waiting for the destructor, which writes
    // those measured later.
    if (frame_ == kDiskFrames && widthsChanged_) StoreWidths();
    standIns_ = 0;
    // This frame's counts become the previous ones. A request that was not made this frame is
    // missing from them, so its streak starts again at 1.
    streakBefore_.swap(streakNow_);
    streakNow_.clear();
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            Release(it->second.rendered);
            it = entries_.erase(it);
            shownMarks_.Changed();
        } else {
            ++it;
        }
    }
    // Each open size holds its own glyph cache: drop long-unused ones, and keep at most
    // kMaxFonts (least recently used first).
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        if (frame_ - it->second.lastUsed > 10 * kKeepFrames) {
            SdlTtfLibrary::Get().closeFont(it->second.font);
            it = fonts_.erase(it);
        } else {
            ++it;
        }
    }
    // The limit is applied only here, so a frame that needs many sizes may go over it until it
    // ends.
    while (fonts_.size() > kMaxFonts) {
        auto oldest = fonts_.begin();
        for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
            if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        SdlTtfLibrary::Get().closeFont(oldest->second.font);
        fonts_.erase(oldest);
    }
}

}  // namespace dl
