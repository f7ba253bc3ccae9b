#include "menus/other_game_manager.h"

#include "ads/ads_manager.h"
#include "feedback/ui_animation.h"
#include "menus/other_game.h"
#include "menus/panel_queue.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/log.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"

namespace dl {

void OtherGameManager::OnStart() {
    if (okButton) onOk_ = okButton->onClick.Join([this] { OnOk(); });
    BuildList();
    // The page waits its turn behind the splash and the consent screen; the list is held at
    // its top from the moment it comes in.
    if (uiAnim) {
        PanelQueue::ShowInTurn(*uiAnim, PanelQueue::kOtherGamesTurn, [this] { Show(); });
    } else {
        Show();
    }
}

void OtherGameManager::Show() {
    if (uiAnim) uiAnim->DoShow();
    if (leaderBoardScrollRect) {
        leaderBoardScrollRect->SetHorizontalNormalizedPosition(0);
        leaderBoardScrollRect->SetVerticalNormalizedPosition(1);
    }
    Delay(kHoldAtTop, [this] { check = true; });
}

void OtherGameManager::BuildList() {
    // Tiles of an earlier build go back to the pool first, so the list never doubles up.
    for (Node* tile : tiles_) scene().pool().Return(*tile);
    tiles_.clear();
    if (!contentHolder || !tileTemplate.build) return;
    for (size_t i = 0; i < gameIcons.size(); ++i) {
        Node& tile = scene().pool().Take(tileTemplate, *contentHolder, {0, 0});
        tile.SetActive(true);
        std::string link;
        if (i < gameURLs.size())
            link = gameURLs[i];
        else
            Log::Warning("Other game " + std::to_string(i) + " has no store link");
        if (OtherGame* game = tile.Get<OtherGame>()) {
            game->Init(gameIcons[i], link);
            game->SetName(i < gameNames.size() ? gameNames[i] : std::string());
        }
        tiles_.push_back(&tile);
    }
}

void OtherGameManager::OnUpdate() {
    if (!check && leaderBoardScrollRect) leaderBoardScrollRect->SetVerticalNormalizedPosition(1);
}

void OtherGameManager::OnOk() {
    // A second tap while the page slides out would ask for a second interstitial.
    if (!uiAnim || closing_) return;
    closing_ = true;
    uiAnim->DoHide([this] {
        closing_ = false;
        if (AdsManager::instance) AdsManager::instance->ShowInter();
    });
}

}  // namespace dl
