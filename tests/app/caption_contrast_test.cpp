// The small captions read clearly on what lies behind them: BEST on the home chip, NEXT on the
// top bar, the daily-board line on the call-to-action card and the advance bar's captions on the
// sky (WCAG contrast of at least 4.5).
#include <cmath>

#include "app/palette.h"
#include "app/played_scene_fixture.h"

namespace dl::testing {
namespace {

double Luminance(Color c) {
    auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double Contrast(Color a, Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

using Captions = PlayedSceneTest;

TEST_F(Captions, SmallCaptionsStandOutFromTheirBackground) {
    struct Case {
        const char* text;
        palette::Rgba behind;
    };
    for (const Case& c :
         {Case{"MenuCanvas/MainMenu/Content/Best/Caption", palette::boardWell},
          Case{"NextCaption", palette::boardWell},
          Case{"MenuCanvas/CallToAction/Content/Classic/Reward/Text", palette::panel},
          Case{"AdvanceCanvas/GameWindow/ScoreCaption", palette::backgroundTop},
          Case{"AdvanceCanvas/GameWindow/BestCaption", palette::backgroundTop},
          Case{"AdvanceCanvas/GameWindow/WinsCaption", palette::backgroundTop},
          Case{"AdvanceCanvas/GameWindow/TimeLineCaption", palette::backgroundTop}}) {
        const Node* n = runtime->FindNode(c.text);
        ASSERT_NE(n, nullptr) << c.text;
        const Text* t = n->Get<Text>();
        ASSERT_NE(t, nullptr) << c.text;
        EXPECT_GE(Contrast(t->color, palette::ToColor(c.behind)), 4.5) << c.text;
    }
}

}  // namespace
}  // namespace dl::testing
