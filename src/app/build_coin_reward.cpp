// The milestone panel: a gift under a turning sunburst, the three lines, claim, triple and close.
#include <string>

#include "app/authoring_kit.h"
#include "app/board_builders.h"
#include "app/palette.h"
#include "feedback/button_base.h"
#include "feedback/ui_animation.h"
#include "main_mode/coin_reward_controller.h"
#include "main_mode/just_rotate.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/rect_mask.h"

namespace dl {

namespace {

// A panel button with a shine strip swept across it and, when given, its caption.
Button& PanelButton(Node& parent, const std::string& name, const std::string& sprite, Vec2 size,
                    Vec2 at, const std::string& caption) {
    Node& n = kit::Box(parent, name, size, at);
    n.Add<Image>(Color::White(), sprite);
    // Clips the shine to the button's rectangle. The strip is three times the button's height, 420
    // for a button 140 tall, and would otherwise show above and below it.
    n.Add<RectMask>();
    Button& button = n.Add<Button>();
    Node& shine = kit::Picture(n, "Shine", "ui/shine_strip.svg", {150, size.y * 3},
                               {ButtonBase::kShineFrom, 0}, Color::White().WithAlpha(0.45f))
                      .node();
    // An empty caption adds no label; the triple and close buttons pass one and put their own
    // contents in afterwards.
    if (!caption.empty())
        kit::OutlinedLabel(n, "Caption", caption, 60, {size.x - 40, size.y - 30}, {0, 6});
    shine.SetAsLastSibling();  // over the caption too
    ButtonBase& touch = n.Add<ButtonBase>();
    // The flag and the object go together: ButtonBase is told to highlight and given the strip to
    // do it with.
    touch.isHightLight = true;
    touch.highLightObj = &shine;
    return button;
}

}  // namespace

// Builds the panel hidden and returns its UIAnimation, the handle for showing it. The controller
// sits on the same root and receives pointers to the lines and buttons as they are made.
UIAnimation& BuildCoinRewardPanel(Node& panelCanvas) {
    Node& root = kit::PanelRoot(panelCanvas, "CoinRewardPanel");
    Node& card = kit::Card(root, {900, 1040});

    // Confetti that bursts each time the card comes in.
    Node& confettiNode = kit::Box(card, "Confetti", {10, 10}, {0, 300});
    for (size_t i = 0; i < 3; ++i) {
        ParticleEffect& confetti =
            confettiNode.AddChild("Confetti" + std::to_string(i)).Add<ParticleEffect>();
        confetti.sprite = i == 1 ? "ui/confetti_star.svg" : "ui/confetti_rect.svg";
        // Takes every second palette entry, 0, 2 and 4, so the confetti palette needs at least
        // five colours.
        confetti.startColor = palette::ToColor(palette::confetti[i * 2]);
        confetti.endColor = confetti.startColor.WithAlpha(0);
        confetti.burstCount = 14;
        confetti.playOnEnable = true;
        confetti.direction = 90;
        confetti.spread = 150;
        confetti.minSpeed = 450;
        confetti.maxSpeed = 950;
        // Set directly on the effect, so the minus sign is written out here. Over the 1.3 lifetime
        // it adds 1690 of downward speed, more than the fastest start of 950, so all the confetti
        // ends up falling.
        confetti.gravity = {0, -1300};
        confetti.startSize = 34;
        confetti.endSize = 28;
        confetti.lifetime = 1.3f;
        // A different seed for each emitter keeps the three bursts from repeating one pattern on
        // top of each other.
        confetti.seed = 0xC0FF + static_cast<uint32_t>(i);
    }

    // The card's top edge is at 520 and the ribbon reaches 500 + 85 = 585, so it stands 65 units
    // proud of the card.
    kit::Picture(card, "Ribbon", "ui/panel_ribbon.svg", {760, 170}, {0, 500});
    kit::OutlinedLabel(card, "Title", "Milestone!", 74, {600, 110}, {0, 512});

    // A big coin under a slowly turning glow of sparks.
    Node& burst = kit::Picture(card, "Sunburst", "blocks/spark.svg", {460, 460}, {0, 250},
                               palette::ToColor(palette::coin))
                      .node();
    // Only the sunburst turns. The glow and the coin share its centre but are its siblings, not
    // its children, so they stay still.
    JustRotate& spin = burst.Add<JustRotate>();
    spin.speed = 40;
    kit::Picture(card, "Glow", "blocks/burst_ring.svg", {360, 360}, {0, 250},
                 palette::ToColor(palette::coinLight).WithAlpha(0.9f));
    kit::Picture(card, "BigCoin", "ui/coin.svg", {230, 230}, {0, 250});

    CoinRewardController& panel = root.Add<CoinRewardController>();
    // The three lines start empty, and the controller gets pointers to them so that it can set
    // their text.
    panel.line1 = &kit::Label(card, "Line1", "", 62, palette::textDark, {820, 90}, {0, 40});
    panel.line2 = &kit::Label(card, "Line2", "", 46, palette::textMuted, {820, 70}, {0, -45});
    kit::Picture(card, "CoinIcon", "ui/coin.svg", {84, 84}, {-330, -140});
    // The label's left edge, 20 - 310 = -290, meets the coin icon's right edge at -330 + 42 =
    // -288. Widening either one means moving the other.
    panel.line3 = &kit::Label(card, "Line3", "", 54, palette::coinDark, {620, 84}, {20, -140});

    // At 380 wide and centred on -200 and 200, the two main buttons leave a gap of 20 between
    // them.
    panel.claimBtn = &PanelButton(card, "ClaimButton", "ui/button_primary.svg", {380, 140},
                                  {-200, -340}, "Claim");
    panel.x3RewardBtn =
        &PanelButton(card, "TripleButton", "ui/button_gold.svg", {380, 140}, {200, -340}, "");
    // The icon spans -137 to -53 and the label -40 to 140, so they sit side by side without
    // touching.
    Node& triple = panel.x3RewardBtn->node();
    kit::Picture(triple, "Video", "icons/video.svg", {84, 84}, {-95, 6});
    kit::OutlinedLabel(triple, "Caption", "x3", 66, {180, 110}, {50, 6});

    // Centred near the card's corner, the button reaches 460 across and 530 up, 10 units past the
    // card's edges at 450 and 520.
    panel.closeButton =
        &PanelButton(card, "CloseButton", "ui/button_round_red.svg", {120, 120}, {400, 470}, "");
    kit::Picture(panel.closeButton->node(), "Icon", "icons/close.svg", {70, 70});

    UIAnimation& anim = root.Add<UIAnimation>();
    anim.showAtStart = false;
    return anim;
}

}  // namespace dl
