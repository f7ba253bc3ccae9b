// Encodes every mono 16-bit WAV clip of a folder as Ogg Vorbis into another folder: the game
// ships its generated sounds compressed and decodes them when they are first played.
// Usage: doublane_sound_encoder WAV_DIR OGG_DIR

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Vorbis quality (-0.1 .. 1): about 64 kbit/s for mono, clean for these synthesised clips.
constexpr float kQuality = 0.2f;

// A rate of 0 means that no format chunk has been read yet; ReadWav refuses such a clip.
struct Pcm {
    int rate = 0;
    std::vector<int16_t> samples;
};

// Builds the little-endian number byte by byte, whatever the machine's own order: 44 AC 00 00 in
// hex is 44100. The top byte is made unsigned first, so the shift by 24 cannot run into an int's
// sign bit.
uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Walks the chunks after the 12-byte header, skips the ones it does not know and stops at the
// first data chunk. The format chunk must come earlier, since channels and bits start at 0 and
// fail the mono 16-bit check.
bool ReadWav(const std::filesystem::path& path, Pcm& out) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const size_t size = U32(&b[at + 4]);
        // A chunk that claims more bytes than the file holds ends the read; the sample loop below
        // relies on this bound.
        if (at + 8 + size > b.size()) return false;
        // The fields lie 2, 4 and 14 bytes into the chunk body, which starts at at + 8. The last
        // one ends at byte 16, hence the minimum size.
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16) {
            channels = U16(&b[at + 10]);
            out.rate = static_cast<int>(U32(&b[at + 12]));
            bits = U16(&b[at + 22]);
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            if (channels != 1 || bits != 16) return false;
            out.samples.resize(size / 2);
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = static_cast<int16_t>(U16(&b[at + 8 + 2 * i]));
            return out.rate > 0;
        }
        // Chunks are padded to an even length: a 5-byte chunk moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

// Collects the whole stream in memory and opens the file only at the end, so a rate the encoder
// refuses leaves any existing output alone.
bool WriteOgg(const Pcm& pcm, const std::filesystem::path& path, int serial) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, pcm.rate, kQuality) != 0) return false;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "doublane_sound_encoder");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);  // fixed serial numbers: the same clip gives the same bytes

    std::string bytes;
    ogg_page page;
    // A page only points into the stream's own buffers, which later calls reuse, so its bytes are
    // copied at once.
    auto append = [&bytes](const ogg_page& p) {
        bytes.append(reinterpret_cast<const char*>(p.header), static_cast<size_t>(p.header_len));
        bytes.append(reinterpret_cast<const char*>(p.body), static_cast<size_t>(p.body_len));
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    // The flush below ends the page after the three headers, because Vorbis audio has to begin on
    // a fresh page.
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0) append(page);

    constexpr size_t kChunk = 4096;
    for (size_t at = 0;; at += kChunk) {
        // Counts down to a final 0: 10000 samples are sent as 4096, 4096, 1808 and 0. An empty
        // clip goes straight to 0.
        const size_t n = at < pcm.samples.size() ? std::min(kChunk, pcm.samples.size() - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) buffer[0][i] = pcm.samples[at + i] / 32768.f;
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // 0: the end
        // Each write may release several blocks or none. Packets come out through the bitrate
        // calls, which is why vorbis_analysis gets no packet of its own.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) append(page);
            }
        }
        // Leaves only after the loops above have drained, since the zero-length write releases the
        // last blocks.
        if (n == 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0) append(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WAV_DIR OGG_DIR\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    // The directory_iterator below sets error anew, so the check after the loop concerns the input
    // folder. An output folder that could not be made shows up when the first clip is written.
    fs::create_directories(argv[2], error);
    std::vector<fs::path> clips;
    for (const fs::directory_entry& e : fs::directory_iterator(argv[1], error))
        if (e.path().extension() == ".wav") clips.push_back(e.path());
    if (error || clips.empty()) {
        std::fprintf(stderr, "no WAV clips in %s\n", argv[1]);
        return 1;
    }
    // Directory order is unspecified and serial numbers follow list position, so sorting gives
    // each clip the same serial on every run over the same set. Adding a clip shifts the serials
    // of those after it.
    std::sort(clips.begin(), clips.end());
    int serial = 1;
    for (const fs::path& wav : clips) {
        Pcm pcm;
        const fs::path ogg = fs::path(argv[2]) / wav.stem().concat(".ogg");
        // The first clip that fails stops the run; files already written stay in place.
        if (!ReadWav(wav, pcm) || !WriteOgg(pcm, ogg, serial++)) {
            std::fprintf(stderr, "cannot encode %s\n", wav.c_str());
            return 1;
        }
    }
    return 0;
}
