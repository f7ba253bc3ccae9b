#pragma once
// The labels around the main board: the round's score, the best score, the coins, the
// power-ups' prices (dimmed when the coins do not cover them) and the preview of the next block.
// The board hands it the round's score as its rules hold it; the best score and the coins it
// follows as they change.

#include <cstdint>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/geometry.h"

namespace dl {

class Image;
class Text;

class BoardHud {
public:
    struct Labels {
        Text* score = nullptr;
        Text* best = nullptr;
        Text* coins = nullptr;
        Text* cannonPrice = nullptr;
        Text* hammerColPrice = nullptr;
        Text* hammerNumsPrice = nullptr;
        Text* next = nullptr;
        Image* nextImage = nullptr;
        // One price colour the balance covers, and the dimmed one of a power-up it does not.
        Color priceColor = Color::White();
        Color priceDimColor = Color::White();
    };
    // Authored by the scene's builder.
    Labels labels;

    // Writes the prices and follows the best score and the coins from their next change on;
    // the preview takes its colours from the blocks' palette.
    void Bind(const std::vector<Color>& palette);
    void ShowScore(int32_t score);
    void ShowNext(int32_t value);

private:
    void ShowBest();
    void ShowCoins();
    void ShowPrices();

    const std::vector<Color>* palette_ = nullptr;
    std::vector<Subscription> joined_;
};

}  // namespace dl
