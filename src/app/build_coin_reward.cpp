// The milestone panel: a gift under a turning sunburst, the three lines, claim, triple and close.
#include <string>

#include "app/board_builders.h"
#include "app/board_parts.h"
#include "app/palette.h"
#include "feedback/button_base.h"
#include "feedback/ui_animation.h"
#include "main_mode/coin_reward_controller.h"
#include "main_mode/just_rotate.h"
#include "platform/button.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/particle_effect.h"
#include "platform/rect_mask.h"
#include "platform/text.h"

namespace dl {

using board_parts::Label;
using board_parts::Picture;
using board_parts::Rect;

namespace {

Button& PanelButton(Node& parent, const std::string& name, const std::string& sprite, Vec2 size,
                    Vec2 at, const std::string& caption, Node** face = nullptr) {
    Node& n = Rect(parent, name, size, at);
    n.Add<Image>(Color::White(), sprite);
    n.Add<RectMask>();
    Button& button = n.Add<Button>();
    Node& shine = Rect(n, "Shine", {150, size.y * 3}, {ButtonBase::kShineFrom, 0});
    Image& shineImage = shine.Add<Image>(Color::White().WithAlpha(0.45f), "ui/shine_strip.svg");
    shineImage.raycastTarget = false;
    if (!caption.empty()) Label(n, "Caption", caption, 60, {size.x - 40, size.y - 30}, {0, 6});
    ButtonBase& touch = n.Add<ButtonBase>();
    touch.isHightLight = true;
    touch.highLightObj = &shine;
    if (face) *face = &n;
    return button;
}

}  // namespace

UIAnimation& BuildCoinRewardPanel(Node& panelCanvas) {
    Node& root = panelCanvas.AddChild("CoinRewardPanel");
    root.MakeRect({0, 0}).rect().Stretch();
    root.Add<Image>(palette::ToColor(palette::dimCover));

    Node& card = Rect(root, "Content", {900, 1040});
    card.Add<Image>(Color::White(), "ui/panel.svg");

    // Confetti that bursts each time the card comes in.
    Node& confettiNode = Rect(card, "Confetti", {10, 10}, {0, 300});
    for (size_t i = 0; i < 3; ++i) {
        ParticleEffect& confetti =
            confettiNode.AddChild("Confetti" + std::to_string(i)).Add<ParticleEffect>();
        confetti.sprite = i == 1 ? "ui/confetti_star.svg" : "ui/confetti_rect.svg";
        confetti.startColor = palette::ToColor(palette::confetti[i * 2]);
        confetti.endColor = confetti.startColor.WithAlpha(0);
        confetti.burstCount = 14;
        confetti.playOnEnable = true;
        confetti.direction = 90;
        confetti.spread = 150;
        confetti.minSpeed = 450;
        confetti.maxSpeed = 950;
        confetti.gravity = {0, -1300};
        confetti.startSize = 34;
        confetti.endSize = 28;
        confetti.lifetime = 1.3f;
        confetti.seed = 0xC0FF + static_cast<uint32_t>(i);
    }

    Picture(card, "Ribbon", "ui/panel_ribbon.svg", {760, 170}, {0, 500});
    Label(card, "Title", "Milestone!", 74, {600, 110}, {0, 512});

    // A big coin under a slowly turning glow of sparks.
    Node& burst = Rect(card, "Sunburst", {460, 460}, {0, 250});
    burst.Add<Image>(palette::ToColor(palette::coin), "blocks/spark.svg").raycastTarget = false;
    JustRotate& spin = burst.Add<JustRotate>();
    spin.speed = 40;
    Node& glow = Rect(card, "Glow", {360, 360}, {0, 250});
    glow.Add<Image>(palette::ToColor(palette::coinLight).WithAlpha(0.9f), "blocks/burst_ring.svg")
        .raycastTarget = false;
    Picture(card, "BigCoin", "ui/coin.svg", {230, 230}, {0, 250});

    CoinRewardController& panel = root.Add<CoinRewardController>();
    panel.line1 = &Label(card, "Line1", "", 62, {820, 90}, {0, 40}, palette::textDark, 0);
    panel.line2 = &Label(card, "Line2", "", 46, {820, 70}, {0, -45}, palette::textMuted, 0);
    Picture(card, "CoinIcon", "ui/coin.svg", {84, 84}, {-330, -140});
    panel.line3 = &Label(card, "Line3", "", 54, {620, 84}, {20, -140}, palette::coinDark, 0);

    panel.claimBtn = &PanelButton(card, "ClaimButton", "ui/button_primary.svg", {380, 140},
                                  {-200, -340}, "Claim");
    Node* triple = nullptr;
    panel.x3RewardBtn = &PanelButton(card, "TripleButton", "ui/button_gold.svg", {380, 140},
                                     {200, -340}, "", &triple);
    Picture(*triple, "Video", "icons/video.svg", {84, 84}, {-95, 6});
    Label(*triple, "Caption", "x3", 66, {180, 110}, {50, 6}, palette::textLight, 3);

    Node* closeFace = nullptr;
    panel.closeButton = &PanelButton(card, "CloseButton", "ui/button_round_red.svg", {120, 120},
                                     {400, 470}, "", &closeFace);
    Picture(*closeFace, "Icon", "icons/close.svg", {70, 70});

    UIAnimation& anim = root.Add<UIAnimation>();
    anim.showAtStart = false;
    return anim;
}

}  // namespace dl
