#pragma once
// The game-over panel: counts the round's score up, shows the best score and the day's top three,
// then offers the rating panel or an interstitial; its buttons lead home or into a new round.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "feedback/screen_base.h"
#include "platform/core/event.h"

namespace dl {

class Button;
class Node;
class ParticleEffect;
class Text;
class UIAnimation;

class GameOverManager : public ScreenBase {
public:
    static inline GameOverManager* instance = nullptr;

    Text* scoreTxt = nullptr;
    Text* bestScoreTxt = nullptr;
    ParticleEffect* particleConfienti = nullptr;
    std::vector<Text*> top3Txt;    // user names, rank order; at least three rows
    std::vector<Text*> top3Score;  // their scores, same order and length
    Node* loadingObject = nullptr;
    UIAnimation* ratePanel = nullptr;
    Button* homeButton = nullptr;
    Button* retryButton = nullptr;
    Button* shareButton = nullptr;

    int coutGameOver = 0;  // game overs since the rate panel was last offered

    static constexpr float kCountUpTime = 2;
    static constexpr const char* kNoEntry = "--";

    // The score count-up; when it ends, the rating panel or an interstitial follows.
    void DoShowScore();
    // Fills the top three from the day's leaderboard the session holder downloaded, and hides
    // the waiting indicator.
    void FillTop3UI();
    void ButtonEvent();

    // From the game over until the count-up has ended (the rating offer or an interstitial
    // follows then).
    bool isCountingUp() const { return countingUp_; }

    void OnGameOver();
    void OnHome();
    void OnRetry();
    void OnShare();

    static void ResetStatics();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnCountUpDone();
    void ShowConfetti(bool show);

    bool leaving_ = false;  // home or retry pressed; the panel is sliding out
    bool countingUp_ = false;
    std::vector<std::pair<Event<>*, Event<>::Id>> subscriptions_;
};

}  // namespace dl
