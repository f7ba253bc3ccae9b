#include "main_mode/board_hud.h"

#include <string>

#include "main_mode/block.h"
#include "main_mode/game_statistic.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

void BoardHud::Bind(const Labels& labels) {
    labels_ = labels;
    joined_.clear();
    if (labels_.cannonPrice) labels_.cannonPrice->text = std::to_string(GameStatistic::cannonPrice);
    if (labels_.hammerColPrice)
        labels_.hammerColPrice->text = std::to_string(GameStatistic::hammerColPrice);
    if (labels_.hammerNumsPrice)
        labels_.hammerNumsPrice->text = std::to_string(GameStatistic::hammerNumsPrice);
    joined_.push_back(GameStatistic::actionOnBestScoreChange.Join([this] { ShowBest(); }));
    joined_.push_back(GameStatistic::actionOnCoinsChange.Join([this] { ShowCoins(); }));
}

void BoardHud::ShowScore(int32_t score) {
    if (labels_.score) labels_.score->text = "Score: " + std::to_string(score);
}

void BoardHud::ShowNext(int32_t value) {
    if (labels_.next) labels_.next->text = std::to_string(value);
    if (labels_.nextImage)
        labels_.nextImage->color =
            labels_.palette ? Block::PaletteColor(*labels_.palette, value) : Color::White();
}

void BoardHud::ShowBest() {
    if (labels_.best) labels_.best->text = std::to_string(GameStatistic::BestScore());
}

void BoardHud::ShowCoins() {
    if (labels_.coins) labels_.coins->text = GameStatistic::CoinsText();
    ShowPrices();
}

void BoardHud::ShowPrices() {
    const int32_t coins = GameStatistic::CurrCoins();
    auto show = [this, coins](Text* label, int32_t price) {
        if (label) label->color = coins >= price ? labels_.priceColor : labels_.priceDimColor;
    };
    show(labels_.cannonPrice, GameStatistic::cannonPrice);
    show(labels_.hammerColPrice, GameStatistic::hammerColPrice);
    show(labels_.hammerNumsPrice, GameStatistic::hammerNumsPrice);
}

}  // namespace dl
