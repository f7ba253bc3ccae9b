// Writes every sound clip of the game as a mono 16-bit WAV file into one folder.
// Usage: doublane_sound_generator OUT_DIR [--report]

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "sound_generator/clip_catalog.h"
#include "sound_generator/mixer.h"
#include "sound_generator/wav_writer.h"

// Creates the folder, then renders and writes the catalogue one clip at a time. Returns 2 for
// wrong arguments and 1 when the folder or a file cannot be written; the first failed write ends
// the run and leaves the earlier files in place.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--report")) {
        std::fprintf(stderr, "usage: %s OUT_DIR [--report]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    const bool report = argc == 3;
    std::error_code error;
    // With the error_code overload a failure is reported below instead of thrown, and a folder
    // that already exists is not an error.
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", dir.c_str(), error.message().c_str());
        return 1;
    }
    if (report) std::printf("%-20s %9s %10s %9s\n", "clip", "seconds", "peak dBFS", "RMS dBFS");
    for (const dl::ClipRecipe& recipe : dl::ClipCatalog()) {
        const dl::ClipBuffer clip = dl::RenderFinishedClip(recipe);
        const std::filesystem::path path = dir / (recipe.name + ".wav");
        if (!dl::WriteFileBytes(path.string(), dl::EncodeWav(clip.samples(), dl::kSampleRate))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        if (report) {
            // Measured on the finished clip, the same samples that were encoded; a silent clip
            // shows -200 dB.
            std::printf("%-20s %9.3f %10.2f %9.2f\n", recipe.name.c_str(),
                        static_cast<double>(clip.size()) / dl::kSampleRate,
                        dl::ToDecibels(dl::PeakOf(clip.samples())),
                        dl::ToDecibels(dl::RmsOf(clip.samples())));
        }
    }
    return 0;
}
