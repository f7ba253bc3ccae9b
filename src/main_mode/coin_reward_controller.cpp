#include "main_mode/coin_reward_controller.h"

#include <string>

#include "feedback/ui_animation.h"
#include "main_mode/block.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_statistic.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

namespace {
constexpr Color kUnavailable{0.62f, 0.62f, 0.68f, 0.75f};
}  // namespace

void CoinRewardController::OnCreate() {
    ScreenBase::OnCreate();
    if (claimBtn) onClaim_ = claimBtn->onClick.Join([this] { OnClaim(); });
    if (x3RewardBtn) onTriple_ = x3RewardBtn->onClick.Join([this] { OnTriple(); });
}

void CoinRewardController::OnDestroy() {}

int32_t CoinRewardController::CoinsFor(int32_t point) {
    return Block::Exponent(point) * 5;
}

void CoinRewardController::DoShow(int32_t point) {
    CoinRewardController* self = instance;
    if (!self) return;
    // The next target of the largest block would pass the int32 range: count it in 64 bits.
    const int64_t next = static_cast<int64_t>(point) * 2;
    self->coinBonus = CoinsFor(point);
    if (self->line1) self->line1->text = "You gain " + std::to_string(point) + " points!!!";
    if (self->line2) self->line2->text = "Next tartget: " + std::to_string(next);
    if (self->line3)
        self->line3->text = "Your rewards: " + std::to_string(self->coinBonus) + " Coins";
    if (self->x3RewardBtn) {
        // Without a video to watch the triple stays greyed out.
        const BonusVideo* video = bonusVideo;
        const bool ready = video && video->IsReady();
        self->x3RewardBtn->interactable = ready;
        if (Image* face = self->x3RewardBtn->node().Get<Image>())
            face->color = ready ? Color::White() : kUnavailable;
    }
}

void CoinRewardController::OnClaim() {
    auto grant = [this] {
        // Coins are granted once per milestone: not again after the triple already paid out.
        if (!board || !board->IsAchivingCoin()) return;
        board->LogAction(RoundAction::Kind::RewardClaim);
        GameStatistic::CurrCoins(
            GameStatistic::SaturatingAdd(GameStatistic::CurrCoins(), coinBonus));
        board->SetAchivingCoin(false);
    };
    if (uiAnim) {
        uiAnim->DoHide(grant);
    } else {
        grant();
    }
}

void CoinRewardController::OnTriple() {
    BonusVideo* video = bonusVideo;
    if (!video || !video->IsReady()) return;
    // Not when this milestone has been paid already.
    if (!board || !board->IsAchivingCoin()) return;
    board->LogAction(RoundAction::Kind::RewardTriple);
    board->SetAchivingCoin(false);
    GameStatistic::CurrCoins(
        GameStatistic::SaturatingAdd(GameStatistic::CurrCoins(), coinBonus * 3));
    video->Show();
}

}  // namespace dl
