// The game finds its assets from the build tree and from an install prefix, moved or not.
#include "app/asset_locator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace dl {
namespace {

namespace fs = std::filesystem;

class AssetLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("doublane-assets-" + std::to_string(getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    // A folder with the game's font in it.
    std::string AssetsAt(const std::string& rel) {
        fs::create_directories(root_ / rel / "fonts");
        std::ofstream(root_ / rel / "fonts" / "DejaVuSans-Bold.ttf") << "font";
        return (root_ / rel).string();
    }
    fs::path root_;
};

TEST_F(AssetLocatorTest, PrefersTheInstallNextToTheProgramThenTheBuildTreeThenThePrefix) {
    const std::string build = AssetsAt("build/assets");
    const std::string moved = AssetsAt("moved/share/doublane/assets");
    const std::string prefix = AssetsAt("usr/share/doublane/assets");
    AssetLocator::Places p;
    p.installed = "share/doublane/assets";
    p.buildTree = build;
    p.prefix = (root_ / "usr").string();

    p.executable = (root_ / "moved/bin/doublane").string();  // an install copied elsewhere
    EXPECT_EQ(AssetLocator::Find(p), moved);
    p.executable = (root_ / "build/src/doublane").string();  // the built game
    EXPECT_EQ(AssetLocator::Find(p), build);
    fs::remove_all(build);  // an installed game whose build tree is gone
    EXPECT_EQ(AssetLocator::Find(p), prefix);
    p.environment = AssetsAt("mine");
    EXPECT_EQ(AssetLocator::Find(p), p.environment);
    p.environment = (root_ / "nothing-here").string();  // an override that holds nothing
    EXPECT_EQ(AssetLocator::Find(p), prefix);
    // Nowhere: the build tree's, so the game can say what it misses.
    fs::remove_all(root_ / "usr");
    p.environment.clear();
    EXPECT_EQ(AssetLocator::Find(p), build);
}

}  // namespace
}  // namespace dl
