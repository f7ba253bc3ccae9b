#include "runtime/sdl/window_fit.h"

#include <gtest/gtest.h>

namespace dl {
namespace {

TEST(WindowFitTest, TheFirstWindowShrinksIntoTheFreeScreenKeepingItsShape) {
    struct Case {
        const char* what;
        int width, height;
        ScreenBox usable;
        WindowFrame frame;
        ScreenBox expected;
    };
    for (const Case& c : {
             // 1366 x 768 laptop, a 30 px title bar: 738 px of height left for the drawing.
             Case{"default on a laptop",
                  540,
                  960,
                  {0, 0, 1366, 768},
                  {30, 0, 0, 0},
                  {475, 30, 415, 738}},
             // A panel of 24 px at the top and a 4 px frame all round.
             Case{"720x1280 on a 1024 high screen",
                  720,
                  1280,
                  {0, 24, 1280, 1000},
                  {28, 4, 4, 4},
                  {368, 52, 544, 968}},
             Case{
                 "fits as it is", 540, 960, {0, 0, 1920, 1080}, {30, 0, 0, 0}, {690, 75, 540, 960}},
             // A second screen to the right of the first, a dock on its left.
             Case{"an offset free area",
                  540,
                  960,
                  {1920 + 64, 0, 1856, 1200},
                  {0, 0, 0, 0},
                  {1920 + 64 + 658, 120, 540, 960}},
             Case{"landscape asked, a narrow screen",
                  1920,
                  1080,
                  {0, 0, 800, 1280},
                  {0, 0, 0, 0},
                  {0, 415, 800, 450}},
         }) {
        const ScreenBox got = FitFirstWindow(c.width, c.height, c.usable, c.frame);
        EXPECT_EQ(got, c.expected)
            << c.what << ": " << got.x << "," << got.y << " " << got.w << "x" << got.h;
        // Nothing of the window or its frame is outside the free area.
        EXPECT_GE(got.x - c.frame.left, c.usable.x) << c.what;
        EXPECT_GE(got.y - c.frame.top, c.usable.y) << c.what;
        EXPECT_LE(got.x + got.w + c.frame.right, c.usable.x + c.usable.w) << c.what;
        EXPECT_LE(got.y + got.h + c.frame.bottom, c.usable.y + c.usable.h) << c.what;
        // The shape is kept to the pixel.
        EXPECT_NEAR(static_cast<double>(got.w) / got.h, static_cast<double>(c.width) / c.height,
                    1.0 / got.h)
            << c.what;
    }
}

TEST(WindowFitTest, WithNoRoomToMeasureTheAskedSizeOpensAtTheFreeAreasCorner) {
    EXPECT_EQ(FitFirstWindow(540, 960, {10, 20, 0, 0}, {30, 0, 0, 0}),
              (ScreenBox{10, 50, 540, 960}));
}

}  // namespace
}  // namespace dl
