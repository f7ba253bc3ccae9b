/*
 * Writes game values into whichever labels are set and skips the null ones. Bind comes first: it
 * fills in the prices, keeps the palette for the preview and joins the change events, which then
 * drive the best score, the coins and the price colours. The score and the next value are pushed
 * in by the caller.
 */
#include "main_mode/board_hud.h"

#include <string>

#include "main_mode/block.h"
#include "main_mode/game_statistic.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

void BoardHud::Bind(const std::vector<Color>& palette) {
    // Only the address is kept, so the palette must outlive its use here; until then ShowNext
    // paints white.
    palette_ = &palette;
    joined_.clear();
    if (labels.cannonPrice) labels.cannonPrice->text = std::to_string(GameStatistic::cannonPrice);
    if (labels.hammerColPrice)
        labels.hammerColPrice->text = std::to_string(GameStatistic::hammerColPrice);
    if (labels.hammerNumsPrice)
        labels.hammerNumsPrice->text = std::to_string(GameStatistic::hammerNumsPrice);
    joined_.push_back(GameStatistic::actionOnBestScoreChange.Join([this] { ShowBest(); }));
    joined_.push_back(GameStatistic::actionOnCoinsChange.Join([this] { ShowCoins(); }));
}

void BoardHud::ShowScore(int32_t score) {
    if (labels.score) labels.score->text = "Score: " + std::to_string(score);
}

void BoardHud::ShowNext(int32_t value) {
    if (labels.next) labels.next->text = std::to_string(value);
    if (labels.nextImage)
        labels.nextImage->color = palette_ ? Block::PaletteColor(*palette_, value) : Color::White();
}

void BoardHud::ShowBest() {
    if (labels.best) labels.best->text = std::to_string(GameStatistic::BestScore());
}

void BoardHud::ShowCoins() {
    if (labels.coins) labels.coins->text = GameStatistic::CoinsText();
    ShowPrices();
}

void BoardHud::ShowPrices() {
    const int32_t coins = GameStatistic::CurrCoins();
    auto show = [this, coins](Text* label, int32_t price) {
        // A balance equal to the price still covers it: at a price of 100, 100 coins give
        // priceColor and 99 the dimmed one.
        if (label) label->color = coins >= price ? labels.priceColor : labels.priceDimColor;
    };
    show(labels.cannonPrice, GameStatistic::cannonPrice);
    show(labels.hammerColPrice, GameStatistic::hammerColPrice);
    show(labels.hammerNumsPrice, GameStatistic::hammerNumsPrice);
}

}  // namespace dl
