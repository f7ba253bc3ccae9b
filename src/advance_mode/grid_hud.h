#pragma once
// The labels of the advance screen: the score, the best score, the wins, the hearts of the
// round's continues (a spent one drawn faded) and the time line's fill, which shrinks as the
// next line comes due. The grid hands it what to show; the best score it follows as it changes.

#include <vector>

#include "platform/core/event.h"

namespace dl {

class Image;
class Text;

class GridHud {
public:
    struct Labels {
        Text* score = nullptr;
        Text* best = nullptr;
        Text* winCount = nullptr;
        Image* timeLine = nullptr;
        std::vector<Image*> hearts;
    };
    // Authored by the scene's builder.
    Labels labels;

    // Shows the best score and follows it from then on.
    void Bind();
    void ShowScore(int score);
    void ShowWinCount(int wins);
    // The hearts left; nothing is drawn again while their number stays.
    void ShowHearts(int hearts);
    void ShowTimeLine(float fraction);

private:
    void ShowBest();

    int heartsShown_ = -100;
    Subscription bestChange_;
};

}  // namespace dl
