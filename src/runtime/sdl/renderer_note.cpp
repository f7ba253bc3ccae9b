/*
 * Remembers in a small text file which displays have an emulated renderer. Emulated and
 * NoteEmulated both read the whole file afresh through Read, so no state is kept between calls but
 * the path. Noting replaces the display's line and rewrites the file. File errors are not
 * reported: an unreadable note is the same as none.
 */
#include "runtime/sdl/renderer_note.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace dl {

namespace {

// One line a display: its name, a tab, the time found, a tab, the renderer.
struct Line {
    std::string display;
    int64_t found = 0;
    std::string renderer;
};

std::vector<Line> Read(const std::string& path) {
    std::vector<Line> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        // b is npos when either tab is missing, so one test covers both. In "x11", tab, "100",
        // tab, "llvmpipe", a is 3 and b is 7, and the time is the 3 characters from 4.
        const size_t a = text.find('\t'), b = a == std::string::npos ? a : text.find('\t', a + 1);
        if (b == std::string::npos) continue;  // not one of ours: skipped
        Line line{text.substr(0, a), 0, text.substr(b + 1)};
        std::istringstream found(text.substr(a + 1, b - a - 1));
        if (!(found >> line.found) || line.renderer.empty()) continue;
        lines.push_back(std::move(line));
    }
    return lines;
}

// A tab or line break inside a field would move the field borders or split the line when it is
// read back.
bool Clean(const std::string& s) {
    return s.find_first_of("\t\n\r") == std::string::npos;
}

}  // namespace

std::string RendererNote::Emulated(const std::string& display, int64_t now) const {
    if (path_.empty()) return {};
    // A finding dated after now, as when the clock was set back, does not count; the oldest that
    // does is exactly 604800 seconds (7 days) old.
    for (const Line& line : Read(path_))
        if (line.display == display && line.found <= now &&
            now - line.found <= kKeepDays * 24 * 3600)
            return line.renderer;
    return {};
}

void RendererNote::NoteEmulated(const std::string& display, const std::string& renderer,
                                int64_t now) const {
    if (path_.empty() || !Clean(display) || !Clean(renderer) || renderer.empty()) return;
    std::vector<Line> lines = Read(path_);
    std::erase_if(lines, [&](const Line& l) { return l.display == display; });
    lines.push_back({display, now, renderer});
    // Not looked at: if the folder cannot be made, opening the file in it fails and the function
    // returns before the rename.
    std::error_code ec;
    const std::filesystem::path file(path_);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Written aside and renamed: a launch reading it meanwhile finds the old note or the new.
    const std::string temp = path_ + ".new";
    {
        // The stream lives in a block of its own so that it is closed, its buffer written out,
        // before the file is renamed.
        std::ofstream out(temp, std::ios::trunc);
        for (const Line& l : lines)
            out << l.display << '\t' << l.found << '\t' << l.renderer << '\n';
        if (!out) return;
    }
    std::filesystem::rename(temp, file, ec);
}

}  // namespace dl
