// Writes an SVG drawing as a square PNG of the given size (the desktop icon), or as a BMP
// when OUT ends in .bmp (the window's icon, which SDL reads without SDL_image).
// Usage: doublane_icon_png IN.svg OUT.png|OUT.bmp SIZE
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[3]) <= 0) {
        std::fprintf(stderr, "usage: %s IN.svg OUT.png SIZE\n", argv[0]);
        return 2;
    }
    const int size = std::atoi(argv[3]);
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* picture = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
    if (in) SDL_RWclose(in);
    const size_t length = std::strlen(argv[2]);
    const bool bmp = length > 4 && std::strcmp(argv[2] + length - 4, ".bmp") == 0;
    if (!picture || (bmp ? SDL_SaveBMP(picture, argv[2]) : IMG_SavePNG(picture, argv[2])) != 0) {
        std::fprintf(stderr, "cannot turn %s into %s: %s\n", argv[1], argv[2], SDL_GetError());
        return 1;
    }
    SDL_FreeSurface(picture);
    return 0;
}
