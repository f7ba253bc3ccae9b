#include "runtime/sdl/sdl_text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/services/log.h"

namespace dl {

SdlTextCache::SdlTextCache(SDL_Renderer* renderer, std::string fontPath, bool keepPixels)
    : renderer_(renderer), keepPixels_(keepPixels) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) {
        Log::Warning(std::string("Text drawing is off: ") + TTF_GetError());
        return;
    }
    std::ifstream in(fontPath, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    fontData_.resize(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    if (!fontData_.empty() && !in.read(fontData_.data(), size)) fontData_.clear();
    if (fontData_.empty()) Log::Warning("Font " + fontPath + " is missing; texts are not drawn");
}

SdlTextCache::~SdlTextCache() {
    Clear();
    for (auto& [key, f] : fonts_) TTF_CloseFont(f.font);
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
}

void SdlTextCache::Release(Rendered& r) {
    if (r.fill) SDL_DestroyTexture(r.fill);
    if (r.outline) SDL_DestroyTexture(r.outline);
    if (r.fillSurface) SDL_FreeSurface(r.fillSurface);
    if (r.outlineSurface) SDL_FreeSurface(r.outlineSurface);
    r = Rendered{};
}

void SdlTextCache::Clear() {
    for (auto& [key, e] : entries_) Release(e.rendered);
    entries_.clear();
}

TTF_Font* SdlTextCache::Font(int pixelSize, int outlinePixels) {
    if (fontData_.empty()) return nullptr;
    const auto key = std::make_pair(pixelSize, outlinePixels);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.font;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(fontData_.data(), static_cast<int>(fontData_.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font) return nullptr;
    TTF_SetFontOutline(font, outlinePixels);
    fonts_[key] = {font, frame_};
    return font;
}

int SdlTextCache::MeasureWidth(const std::string& text, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // Shaping a line costs more than drawing it from its raster; a text that fits is measured
    // again every frame it is drawn.
    const auto key = std::make_pair(text, pixelSize);
    if (const auto it = widths_.find(key); it != widths_.end()) return it->second;
    if (widths_.size() >= kMaxMeasured) widths_.clear();
    int& measured = widths_[key];
    measured = MeasureUncached(text, pixelSize);
    return measured;
}

int SdlTextCache::MeasureUncached(const std::string& text, int pixelSize) {
    TTF_Font* font = Font(pixelSize, 0);
    if (!font) return 0;
    int widest = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0)
            widest = std::max(widest, w);
        start = end + 1;
    }
    return widest;
}

bool SdlTextCache::Render(TTF_Font* font, const std::string& text, TextAlign align, uint32_t colour,
                          SDL_Texture*& texture, SDL_Surface*& kept, int& width, int& height) {
    const SDL_Color white{static_cast<Uint8>(colour >> 24), static_cast<Uint8>(colour >> 16),
                          static_cast<Uint8>(colour >> 8), 255};
    SDL_Surface* surface = nullptr;
    if (text.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_CENTER);
        surface =
            TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0);  // 0: break at '\n' only
    } else {
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    if (!surface) return false;
    width = surface->w;
    height = surface->h;
    if (keepPixels_) {
        if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(surface);
            surface = argb;
        }
        kept = surface;
        return kept != nullptr;
    }
    texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture != nullptr;
}

SdlTextCache::Rendered SdlTextCache::Get(const std::string& text, int pixelSize, int outlinePixels,
                                         TextAlign align, uint32_t fillColour,
                                         uint32_t outlineColour) {
    if (text.empty()) return {};
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    outlinePixels = std::clamp(outlinePixels, 0, pixelSize);
    // Only opaque colours go into the glyphs; a fading text is tinted while drawn.
    if ((fillColour & 0xFF) != 0xFF) fillColour = kWhite;
    if ((outlineColour & 0xFF) != 0xFF || outlinePixels == 0) outlineColour = kWhite;
    const Key key{text,       pixelSize,    outlinePixels, static_cast<int>(align),
                  fillColour, outlineColour};
    int& streak = streakNow_[key];
    if (streak == 0) {
        const auto before = streakBefore_.find(key);
        streak = before == streakBefore_.end() ? 1 : before->second + 1;
    }
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.rendered;
    }
    if (streak < kSettleFrames) {
        // Not settled: the nearest rendering of the same text, if it is near enough.
        Entry* best = nullptr;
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
    TTF_Font* font = Font(pixelSize, 0);
    if (!font) return {};
    Rendered r;
    r.pixelSize = pixelSize;
    if (!Render(font, text, align, fillColour, r.fill, r.fillSurface, r.width, r.height)) return {};
    r.fillColoured = fillColour != kWhite;
    if (outlinePixels > 0) {
        if (TTF_Font* outlined = Font(pixelSize, outlinePixels)) {
            const bool made = Render(outlined, text, align, outlineColour, r.outline,
                                     r.outlineSurface, r.outlineWidth, r.outlineHeight);
            r.outlineColoured = made && outlineColour != kWhite;
            r.outlinePixels = made ? outlinePixels : 0;
        }
    }
    entries_[key] = {r, frame_};
    return r;
}

void SdlTextCache::EndFrame() {
    ++frame_;
    standIns_ = 0;
    streakBefore_.swap(streakNow_);
    streakNow_.clear();
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            Release(it->second.rendered);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // Each open size holds its own glyph cache: drop long-unused ones, and keep at most
    // kMaxFonts (least recently used first).
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        if (frame_ - it->second.lastUsed > 10 * kKeepFrames) {
            TTF_CloseFont(it->second.font);
            it = fonts_.erase(it);
        } else {
            ++it;
        }
    }
    while (fonts_.size() > kMaxFonts) {
        auto oldest = fonts_.begin();
        for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
            if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        TTF_CloseFont(oldest->second.font);
        fonts_.erase(oldest);
    }
}

}  // namespace dl
