#pragma once
// Rendered texts and measured text widths kept in a folder from one run to the next, so that a
// start that shows the texts it showed before needs no font rasteriser. Everything is keyed by
// a fingerprint of the font file too: another font (a new build's) finds nothing of the old one's.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dl {

class MappedFile;

class TextDiskCache {
public:
    // ARGB8888 pixels, rows without padding.
    struct Raster {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;      // a rendering to store
        const uint32_t* mapped = nullptr;  // a loaded one: its pixels where they lie in the file
        const uint32_t* data() const { return mapped ? mapped : pixels.data(); }
    };
    // One text as the text cache rendered it: its fill, and its outline when one was made.
    struct Text {
        Raster fill;
        Raster outline;
        int outlinePixels = 0;  // of the outline made (0: none)
        // A loaded text's file, mapped: it holds the pixels while anything uses them.
        std::shared_ptr<const MappedFile> file;
    };
    // What a rendering depends on besides the font.
    struct Key {
        std::string text;
        int pixelSize = 0;
        int outlinePixels = 0;  // asked for
        int align = 0;
        uint32_t fillColour = 0, outlineColour = 0;
    };
    using Widths = std::map<std::pair<std::string, int>, int>;  // by text and pixel size

    static constexpr int kMaxSide = 16384;  // a raster side larger than this is not believed

    // No folder: nothing is kept or found.
    TextDiskCache() = default;
    TextDiskCache(std::string dir, uint64_t fontFingerprint);

    bool Enabled() const { return !dir_.empty(); }
    // The text as stored before; nullopt when it is not there or the file does not hold exactly
    // what was stored (damaged, cut short, another text under the same name).
    std::optional<Text> Load(const Key& key) const;
    // Written aside and renamed, so a game that stops half way leaves no torn file behind.
    void Store(const Key& key, const Text& text) const;
    // The widths stored before; empty when there are none or the file is damaged.
    Widths LoadWidths() const;
    void StoreWidths(const Widths& widths) const;

    // A 64-bit digest of the bytes, mixed with seed.
    static uint64_t Fingerprint(const void* data, size_t size, uint64_t seed = 0);

private:
    std::string TextFile(const Key& key, uint64_t& fingerprint) const;
    std::string WidthsFile() const;
    bool WriteFile(const std::string& file, const std::string& bytes) const;

    std::string dir_;
    uint64_t font_ = 0;
};

}  // namespace dl
