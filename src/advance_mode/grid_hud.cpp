/*
 * Writes the round's numbers into the advance screen's labels; a label left unset is skipped.
 */
#include "advance_mode/grid_hud.h"

#include <string>

#include "advance_mode/advance_game_statistic.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

void GridHud::Bind() {
    // Joining the event draws nothing by itself, so the current best is shown first.
    ShowBest();
    bestChange_ = AdvanceGameStatistic::actionOnBestScoreChange.Join([this] { ShowBest(); });
}

void GridHud::ShowBest() {
    if (labels.best) labels.best->text = std::to_string(AdvanceGameStatistic::BestScore());
}

void GridHud::ShowScore(int score) {
    if (labels.score) labels.score->text = std::to_string(score);
}

void GridHud::ShowWinCount(int wins) {
    if (labels.winCount) labels.winCount->text = "x " + std::to_string(wins);
}

void GridHud::ShowHearts(int hearts) {
    // The field starts at -100, so a first call with 0 hearts still draws.
    if (hearts == heartsShown_) return;
    heartsShown_ = hearts;
    // With 2 hearts left of three images, indexes 0 and 1 are opaque and index 2 fades to 0.25.
    for (size_t i = 0; i < labels.hearts.size(); ++i)
        if (Image* heart = labels.hearts[i])
            heart->color = Color::White().WithAlpha(static_cast<int>(i) < hearts ? 1.f : 0.25f);
}

void GridHud::ShowTimeLine(float fraction) {
    if (labels.timeLine) labels.timeLine->fillAmount = fraction;
}

}  // namespace dl
