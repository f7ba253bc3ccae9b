#pragma once
// The revive offer: when a round is lost it gives the player five seconds to pay coins, watch a
// rewarded video or decline.

#include <cstdint>
#include <string>
#include <vector>

#include "feedback/screen_base.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"
#include "platform/core/single_instance.h"

namespace dl {

class Button;
class GameController;
class GameplayControl;
class Slider;
class Text;

// The price doubles with every offer of a round (200, 400, 800, ...); only the first offer's
// video revives, later ones grant coins. reviveTime counts offers and goes back to 0 only when
// an offer ends in a game over, so a revive keeps it.
class ReviveManager : public ScreenBase, public SingleInstance<ReviveManager> {
public:
    // The advance grid it serves, wired by the scene's builder.
    GameplayControl* grid = nullptr;
    // The main board a revive clears, wired by the scene's builder.
    GameController* board = nullptr;
    Text* scoreTxt = nullptr;
    Text* bestScoreTxt = nullptr;
    Text* coinTxt = nullptr;
    Text* reviveCostTxt = nullptr;
    Text* adsFreeText = nullptr;
    Button* reviveCoinsBtn = nullptr;
    Button* reviveAdsBtn = nullptr;
    Button* closeChance = nullptr;
    Slider* countDownSlider = nullptr;
    // Price colours: one the coins held cover, and the dimmed one of a price they do not.
    Color costColor = Color::White();
    Color costDimColor = Color::White();

    int reviveTime = 0;  // offers opened since the last one that ended in a game over

    // The countdown's animation tag; killing it stops the countdown without its completion.
    static constexpr const char* kCountdownTag = "Revive";
    static constexpr float kCountdownEnd = 0.15f;
    static constexpr const char* kRemoveLinesText = "Remove 3 lines";
    // The advance mode's continue clears two rows (its fifth and sixth).
    static constexpr const char* kClearRowsText = "Clear 2 rows";
    static constexpr const char* kBonusCoinsText = "+ 30 Coins";

    // The coin price of the current offer: 2^reviveTime x reviveCost. Kept in floating point so
    // that a long run of offers can never wrap round to a cheap price.
    double Price() const;
    // The price as the label shows it (200 reads "200").
    static std::string PriceText(double price);

    // True from the moment an offer opens until the player's choice (or the time-out) has
    // closed it; the buttons do nothing outside that window, so a second tap while the offer
    // slides out cannot pay twice or end the round twice.
    bool isOffering() const { return offering_; }

    void StartEvent();
    void OnReviveChance();
    void OnReviveCoins();
    void OnReviveAds();
    void OnCloseChance();
    // A finished revive video of the main mode: the offer closes as a paid revive does (its
    // buttons stop answering at once), then the board slides it out and clears three rows.
    void OnReviveVideoWatched();
    // A finished revive video of the advance mode: the offer closes and the round goes on.
    void AdvanceContinue();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // The continuation of an advance-mode round after a paid or watched revive.
    void GoOnAdvance();
    void StartCountdown();
    void StopCountdown();
    void OnCountdownDone();
    // A restart or a return home ends the round: an offer still open closes with it, without
    // ending the new round.
    void CloseWithRound();
    void ShowScore();
    void ShowBestScore();
    void ShowCost();

    bool offering_ = false;
    std::vector<Subscription> joined_;  // the game events and the buttons
};

}  // namespace dl
