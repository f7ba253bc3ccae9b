// doublane_palette_preview OUT.png ASSET_DIR: draws the main-mode blocks in every palette colour as
// players with normal vision and with each common colour blindness see them, and prints how far
// apart neighbouring values look (CIEDE2000) and the contrast of their white numbers.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>

#include "app/palette.h"
#include "palette_check/colour_vision.h"

namespace {

using dl::ColourVision;
using dl::Deficiency;
using dl::Rgb8;

constexpr int kSide = 96;
constexpr int kGap = 8;
constexpr int kPerRow = 16;
constexpr int kCaption = 34;
constexpr int kFirst = 1, kLast = 31;  // palette entries 2 .. 2^31
// The order here sets both the table's columns and the bands of the picture from top to bottom.
// The sheet height in main counts on exactly four entries.
constexpr Deficiency kVisions[] = {Deficiency::None, Deficiency::Protanopia,
                                   Deficiency::Deuteranopia, Deficiency::Tritanopia};

// The index is also the exponent of the block's value, so entry 5 is the colour of 32. The palette
// must reach index kLast.
Rgb8 Entry(int index) {
    const auto& c = dl::palette::blockColors[static_cast<size_t>(index)];
    return {c.r, c.g, c.b};
}

// Values above 9999 are cut to whole thousands, not rounded: 2^13 stays 8192, 2^14 becomes 16K and
// 2^20 becomes 1048K. The 64-bit shift is needed because 2^31 does not fit a 32-bit int.
std::string Label(int index) {
    const long long value = 1LL << index;
    return value > 9999 ? std::to_string(value / 1000) + "K" : std::to_string(value);
}

void PrintTable() {
    std::printf("value     contrast");
    for (Deficiency d : kVisions) std::printf("  %13s", ColourVision::Name(d));
    std::printf("\n          (white)   CIEDE2000 to the next value, and to the one after\n");
    for (int i = kFirst; i <= kLast; ++i) {
        std::printf("%-9s %5.2f   ", Label(i).c_str(), ColourVision::ContrastWithWhite(Entry(i)));
        for (Deficiency d : kVisions) {
            // The last value has no neighbour above it and the one before has only one. Blanks as
            // wide as the missing numbers, seven characters each, keep the later columns in line.
            if (i + 1 <= kLast)
                std::printf("  %5.1f", ColourVision::Distance(Entry(i), Entry(i + 1), d));
            else
                std::printf("       ");
            if (i + 2 <= kLast)
                std::printf(" /%5.1f", ColourVision::Distance(Entry(i), Entry(i + 2), d));
            else
                std::printf("       ");
        }
        std::printf("\n");
    }
}

// Replaces the pixels in place and keeps their alpha. The surface must have 32-bit pixels, because
// each one is read and written as a Uint32.
void Simulate(SDL_Surface* surface, Deficiency deficiency) {
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        // The pitch counts bytes and may include padding, so the row offset is added to a byte
        // pointer before the cast.
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], surface->format, &r, &g, &b, &a);
            const Rgb8 seen = ColourVision::Simulate({r, g, b}, deficiency);
            row[x] = SDL_MapRGBA(surface->format, seen.r, seen.g, seen.b, a);
        }
    }
    SDL_UnlockSurface(surface);
}

// Centres the text on (cx, cy). The outline is a wider rendering drawn first and centred on the
// same point, so the fill lands in its middle. A layer that fails to render is left out.
void DrawText(SDL_Surface* target, TTF_Font* font, const std::string& text, int cx, int cy,
              SDL_Color colour, int outline, SDL_Color outlineColour) {
    if (outline > 0) {
        TTF_SetFontOutline(font, outline);
        if (SDL_Surface* back = TTF_RenderUTF8_Blended(font, text.c_str(), outlineColour)) {
            SDL_Rect at{cx - back->w / 2, cy - back->h / 2, back->w, back->h};
            SDL_BlitSurface(back, nullptr, target, &at);
            SDL_FreeSurface(back);
        }
        // The outline width is kept in the font, so it has to go back to 0 or the fill below would
        // be rendered as an outline too.
        TTF_SetFontOutline(font, 0);
    }
    if (SDL_Surface* front = TTF_RenderUTF8_Blended(font, text.c_str(), colour)) {
        SDL_Rect at{cx - front->w / 2, cy - front->h / 2, front->w, front->h};
        SDL_BlitSurface(front, nullptr, target, &at);
        SDL_FreeSurface(front);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT.png ASSET_DIR\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1], assets = argv[2];
    // The table needs only the palette, so it is printed before SDL starts and appears even when
    // the assets cannot be loaded.
    PrintTable();

    // No SDL subsystem is asked for, because all drawing goes to surfaces in memory and no window
    // is opened.
    if (SDL_Init(0) != 0 || TTF_Init() != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* face = IMG_Load((assets + "/blocks/block_face.svg").c_str());
    SDL_Surface* gloss = IMG_Load((assets + "/blocks/block_gloss.svg").c_str());
    // Longer numbers get a smaller size, as the game's labels shrink to fit the block.
    const std::string font = assets + "/fonts/DejaVuSans-Bold.ttf";
    TTF_Font* numbers[] = {TTF_OpenFont(font.c_str(), 40), TTF_OpenFont(font.c_str(), 30),
                           TTF_OpenFont(font.c_str(), 22), TTF_OpenFont(font.c_str(), 17)};
    TTF_Font* captions = TTF_OpenFont(font.c_str(), 22);
    if (!face || !gloss || !numbers[0] || !numbers[1] || !numbers[2] || !numbers[3] || !captions) {
        std::fprintf(stderr, "assets: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetSurfaceAlphaMod(gloss, 230);

    // Division rounded up: 31 entries at 16 per row give (30 + 16) / 16 = 2 rows. That makes a
    // band 34 + 2 * 104 = 242 high, and the sheet 1672 by 1008.
    const int rows = (kLast - kFirst + kPerRow) / kPerRow;
    const int bandHeight = kCaption + rows * (kSide + kGap);
    const int width = kGap + kPerRow * (kSide + kGap);
    const int height = kGap + 4 * (bandHeight + kGap);
    SDL_Surface* sheet =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    const auto& well = dl::palette::boardWell;
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, well.r, well.g, well.b));
    const auto& o = dl::palette::textOutline;
    const SDL_Color white{255, 255, 255, 255}, outline{o.r, o.g, o.b, o.a};

    int top = kGap;
    for (Deficiency vision : kVisions) {
        SDL_Surface* band =
            SDL_CreateRGBSurfaceWithFormat(0, width, bandHeight, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(band, nullptr, SDL_MapRGB(band->format, well.r, well.g, well.b));
        DrawText(band, captions, ColourVision::Name(vision), width / 2, kCaption / 2, white, 0,
                 outline);
        for (int i = kFirst; i <= kLast; ++i) {
            // Entry 18 has slot 17, which is column 1 of row 1, so its block starts at x = 8 + 104
            // = 112 and y = 34 + 104 = 138.
            const int slot = i - kFirst;
            SDL_Rect at{kGap + (slot % kPerRow) * (kSide + kGap),
                        kCaption + (slot / kPerRow) * (kSide + kGap), kSide, kSide};
            const Rgb8 c = Entry(i);
            // The tint multiplies the face's own pixels and stays set on the surface, so it is
            // renewed for each block. The gloss goes on top untinted.
            SDL_SetSurfaceColorMod(face, c.r, c.g, c.b);
            SDL_BlitScaled(face, nullptr, band, &at);
            SDL_BlitScaled(gloss, nullptr, band, &at);
            const std::string label = Label(i);
            // Picks the index into numbers by label length: 512 and 16K use size 40, 8192 uses 30,
            // 1048K uses 22 and 2147483K uses 17.
            const size_t size = label.size() <= 3   ? 0
                                : label.size() == 4 ? 1
                                : label.size() <= 6 ? 2
                                                    : 3;
            DrawText(band, numbers[size], label, at.x + kSide / 2, at.y + kSide / 2 - 4, white, 2,
                     outline);
        }
        Simulate(band, vision);  // the whole picture as that eye sees it, numbers included
        SDL_Rect at{0, top, width, bandHeight};
        SDL_BlitSurface(band, nullptr, sheet, &at);
        SDL_FreeSurface(band);
        top += bandHeight + kGap;
    }
    // The result is kept so that the cleanup runs either way and the exit code still reports a
    // failed save.
    const bool saved = IMG_SavePNG(sheet, out.c_str()) == 0;
    if (!saved) std::fprintf(stderr, "cannot write %s: %s\n", out.c_str(), SDL_GetError());
    SDL_FreeSurface(sheet);
    SDL_FreeSurface(face);
    SDL_FreeSurface(gloss);
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (TTF_Font* f : numbers) TTF_CloseFont(f);
    TTF_CloseFont(captions);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return saved ? 0 : 1;
}
