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
        const std::vector<Color>* palette = nullptr;  // the blocks' colours, for the preview
    };

    // Takes the labels and writes the prices; the best score and the coins show from their
    // next change on.
    void Bind(const Labels& labels);
    void ShowScore(int32_t score);
    void ShowNext(int32_t value);

private:
    void ShowBest();
    void ShowCoins();
    void ShowPrices();

    Labels labels_;
    std::vector<Subscription> joined_;
};

}  // namespace dl
