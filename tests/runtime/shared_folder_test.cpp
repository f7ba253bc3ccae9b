// Where a shared screenshot is saved on a desktop: the player's own pictures folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "runtime/sdl/sdl_system_backend.h"

namespace dl {
namespace {

// Works in a throwaway home named after the process id, so two runs at once do not share it. The
// cases run in order: no user-dirs.dirs, one naming Bilder, one naming the home itself, and last
// the environment variable.
TEST(SharedFolderTest, ThePicturesFolderTheDesktopNamesElsePictures) {
    const std::string home =
        (std::filesystem::temp_directory_path() / ("doublane-pictures-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(home + "/.config");
    setenv("HOME", home.c_str(), 1);
    // Values inherited from the desktop running the tests would otherwise reach the first cases.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(SdlSystemBackend::SharedFolder(), home + "/Pictures/Doublane");

    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // SharedFolder is asked.
    std::ofstream(home + "/.config/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
        << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(SdlSystemBackend::SharedFolder(), home + "/Bilder/Doublane");

    // "$HOME/" means no pictures folder of its own.
    std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/\"\n";
    EXPECT_EQ(SdlSystemBackend::SharedFolder(), home + "/Pictures/Doublane");

    setenv("XDG_PICTURES_DIR", "/srv/shots", 1);
    EXPECT_EQ(SdlSystemBackend::SharedFolder(), "/srv/shots/Doublane");
    unsetenv("XDG_PICTURES_DIR");
    std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace dl
