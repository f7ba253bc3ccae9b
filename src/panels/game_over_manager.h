#pragma once
// The game-over panel: counts the round's score up, shows the best score and the day's top three,
// then offers the rating panel or an interstitial; its buttons lead home or into a new round.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "feedback/screen_base.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"

namespace dl {

class Button;
class GameplayControl;
class Node;
class ParticleEffect;
class Text;
class UIAnimation;

class GameOverManager : public ScreenBase, public SingleInstance<GameOverManager> {
public:
    // The advance grid it serves, wired by the scene's builder.
    GameplayControl* grid = nullptr;
    Text* scoreTxt = nullptr;
    Text* bestScoreTxt = nullptr;
    ParticleEffect* particleConfienti = nullptr;
    std::vector<Text*> top3Txt;    // user names, rank order; at least three rows
    std::vector<Text*> top3Score;  // their scores, same order and length
    Node* loadingObject = nullptr;
    Text* top3Notice = nullptr;  // why the rows are empty: no scores yet, or no answer
    UIAnimation* ratePanel = nullptr;
    Button* homeButton = nullptr;
    Button* retryButton = nullptr;
    Button* shareButton = nullptr;

    int coutGameOver = 0;  // game overs since the rate panel was last offered

    static constexpr float kCountUpTime = 2;
    static constexpr const char* kNoEntry = "--";
    static constexpr const char* kNoScores = "No scores yet today";
    static constexpr const char* kNoScoresGuest =
        "No scores yet today. Log in and yours will be on the board.";
    static constexpr const char* kUnavailable =
        "Today's top 3 cannot be loaded: the game's service is out of reach.";

    // The score count-up; when it ends, the rating panel or an interstitial follows.
    void DoShowScore();
    // Fills the top three from the day's leaderboard the session holder downloaded, and hides
    // the waiting indicator.
    void FillTop3UI();
    // The day's leaderboard did not come: the waiting ends with a word.
    void Top3Failed();
    void ButtonEvent();

    // From the game over until the count-up has ended (the rating offer or an interstitial
    // follows then).
    bool isCountingUp() const { return countingUp_; }

    void OnGameOver();
    void OnHome();
    void OnRetry();
    void OnShare();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnCountUpDone();
    // Leaving the panel cuts a count-up short: nothing of it (the rating offer, an interstitial)
    // comes over the next round.
    void StopCountUp();
    void ShowConfetti(bool show);
    void ShowTop3Notice(const std::string& text);
    void ShowTop3Rows(size_t rows);  // the first `rows` places, the others hidden

    bool leaving_ = false;  // home or retry pressed; the panel is sliding out
    bool countingUp_ = false;
    std::vector<Subscription> joined_;  // the game events and the buttons
};

}  // namespace dl
