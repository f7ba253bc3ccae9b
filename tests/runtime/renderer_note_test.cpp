/*
 * Tests the note that remembers, per display, which emulated GL renderer was found and when. The
 * tests pass the time in as seconds, so age limits are checked without waiting. Each test works on
 * a file in a scratch folder named after the process, removed before and after, and some read or
 * write that file directly to pin down its line format.
 */
#include "runtime/sdl/renderer_note.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dl {
namespace {

class RendererNoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("doublane-note-" + std::to_string(getpid()));
        // Only removed, not created: the first test's NoteEmulated has to make the missing folders
        // itself for its notes to be found again.
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string File() const { return (dir_ / "cache" / "renderer").string(); }
    std::filesystem::path dir_;
};

constexpr int64_t kDay = 24 * 3600;
constexpr int64_t kNow = 1'800'000'000;

TEST_F(RendererNoteTest, AnEmulationFoundIsKnownForThatDisplayForAWeek) {
    RendererNote note(File());
    EXPECT_EQ(note.Emulated("x11 :0", kNow), "");  // no file yet
    note.NoteEmulated("x11 :0", "llvmpipe (LLVM 15.0.6, 256 bits)", kNow);
    note.NoteEmulated("wayland wayland-0", "softpipe", kNow - 2 * kDay);
    struct Case {
        const char* display;
        int64_t now;
        const char* expected;
    };
    for (const Case& c : {
             // The age limit is inclusive: a note exactly kKeepDays days old still answers, and
             // one second more makes it lapse.
             Case{"x11 :0", kNow, "llvmpipe (LLVM 15.0.6, 256 bits)"},
             Case{"x11 :0", kNow + RendererNote::kKeepDays * kDay,
                  "llvmpipe (LLVM 15.0.6, 256 bits)"},
             Case{"x11 :0", kNow + RendererNote::kKeepDays * kDay + 1, ""},  // looked at again
             Case{"x11 :0", kNow - 1, ""},                 // the clock went back: not trusted
             Case{"x11 :1", kNow, ""},                     // another display
             Case{"wayland wayland-0", kNow, "softpipe"},  // kept beside the first
         })
        EXPECT_EQ(note.Emulated(c.display, c.now), c.expected) << c.display << " at " << c.now;
    // Noted again, the display keeps one line.
    note.NoteEmulated("x11 :0", "swrast", kNow + kDay);
    EXPECT_EQ(note.Emulated("x11 :0", kNow + kDay), "swrast");
    std::ifstream in(File());
    std::stringstream text;
    text << in.rdbuf();
    const std::string written = text.str();
    // Three notes were written but two lines remain: "swrast" replaced the llvmpipe line of "x11
    // :0", and the wayland line stayed.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2) << written;
}

TEST_F(RendererNoteTest, ADamagedNoteIsReadAroundAndAnEmptyPathKeepsNothing) {
    std::filesystem::create_directories(dir_ / "cache");
    // A line is display, time and renderer, parted by tabs. The first three lines lack tabs, a
    // numeric time or any content; the good fourth one must still be found after them.
    std::ofstream(File()) << "garbage\nx11 :0\tnot-a-time\tllvmpipe\n\t\t\nx11 :2\t" << kNow
                          << "\tllvmpipe\n";
    RendererNote note(File());
    EXPECT_EQ(note.Emulated("x11 :0", kNow), "");
    EXPECT_EQ(note.Emulated("x11 :2", kNow), "llvmpipe");
    RendererNote none("");
    none.NoteEmulated("x11 :0", "llvmpipe", kNow);
    EXPECT_EQ(none.Emulated("x11 :0", kNow), "");
    // A name that would break the line is not kept.
    note.NoteEmulated("x11 :3\tbad", "llvmpipe", kNow);
    EXPECT_EQ(note.Emulated("x11 :3\tbad", kNow), "");
}

}  // namespace
}  // namespace dl
