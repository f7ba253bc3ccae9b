#pragma once
// The milestone panel: announces the block reached and grants coins, tripled through a rewarded
// video.

#include <cstdint>
#include <functional>

#include "feedback/screen_base.h"
#include "main_mode/bonus_video.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"

namespace dl {

class Button;
class GameController;
class Text;

class CoinRewardController : public ScreenBase, public SingleInstance<CoinRewardController> {
public:
    // The video that triples the reward, wired by the scene's builder (none: no triple).
    static inline ClassWide<BonusVideo*> bonusVideo{nullptr};
    // The board whose milestone this panel pays, wired by the scene's builder.
    GameController* board = nullptr;

    Text* line1 = nullptr;
    Text* line2 = nullptr;
    Text* line3 = nullptr;
    Button* claimBtn = nullptr;
    Button* x3RewardBtn = nullptr;
    int32_t coinBonus = 0;

    // Fills the texts for a milestone value; the board shows the panel itself.
    static void DoShow(int32_t point);
    static int32_t CoinsFor(int32_t point);

    void OnClaim();
    void OnTriple();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Subscription onClaim_;
    Subscription onTriple_;
};

}  // namespace dl
