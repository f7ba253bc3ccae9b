/*
 * Tests the three checks behind picking a renderer: telling from a GL renderer string whether
 * drawing runs on the processor, reading the flag's text into a RendererChoice, and looking for a
 * graphics device in a device folder. The first two work on plain strings. The last is built on
 * Linux only and changes a scratch folder step by step, asking again after each change.
 */
#include "runtime/sdl/renderer_choice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace dl {
namespace {

TEST(RendererChoiceTest, GlRenderersThatRunOnTheProcessorAreTold) {
    // The AMD row mentions LLVM as llvmpipe does, yet counts as hardware, so matching on "LLVM"
    // alone would fail.
    struct Case {
        const char* renderer;
        bool emulated;
    };
    for (const Case& c : {
             Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
             Case{"softpipe", true},
             Case{"Software Rasterizer", true},
             Case{"Mesa X11 swrast", true},
             Case{"GDI Generic", true},
             Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
             Case{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
             Case{"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
             Case{"virgl (Mesa Intel(R) Xe Graphics)", false},
             Case{"", false},
         })
        EXPECT_EQ(IsEmulatedGl(c.renderer), c.emulated) << c.renderer;
}

TEST(RendererChoiceTest, TheFlagsValuesAreReadAndAnythingElseRefused) {
    RendererChoice choice = RendererChoice::Hardware;
    ASSERT_TRUE(ParseRendererChoice("auto", choice));
    EXPECT_EQ(choice, RendererChoice::Auto);
    ASSERT_TRUE(ParseRendererChoice("software", choice));
    EXPECT_EQ(choice, RendererChoice::Software);
    ASSERT_TRUE(ParseRendererChoice("hardware", choice));
    EXPECT_EQ(choice, RendererChoice::Hardware);
    for (const char* bad : {"", "Software", "gpu", "auto "}) {
        // Set again for each bad value, so that a refused parse which still wrote to its output
        // would show.
        choice = RendererChoice::Hardware;
        EXPECT_FALSE(ParseRendererChoice(bad, choice)) << bad;
        EXPECT_EQ(choice, RendererChoice::Hardware) << bad;
    }
}

#if defined(__linux__)
TEST(RendererChoiceTest, AGraphicsDeviceIsADrmNodeOrNvidiasOwn) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("doublane-dev-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    EXPECT_FALSE(HasGraphicsDevice(root.string()));  // a VM or container: no /dev/dri at all
    // A dri folder holding only a subfolder is not enough; a card or render node has to be in it.
    fs::create_directories(root / "dri" / "by-path");
    EXPECT_FALSE(HasGraphicsDevice(root.string()));
    std::ofstream(root / "dri" / "renderD128").put('x');
    EXPECT_TRUE(HasGraphicsDevice(root.string()));
    // Each node goes before the next is made, so every name has to be enough by itself.
    fs::remove(root / "dri" / "renderD128");
    std::ofstream(root / "dri" / "card0").put('x');
    EXPECT_TRUE(HasGraphicsDevice(root.string()));
    fs::remove_all(root / "dri");
    std::ofstream(root / "nvidiactl").put('x');
    EXPECT_TRUE(HasGraphicsDevice(root.string()));
    fs::remove_all(root);
}
#endif

}  // namespace
}  // namespace dl
