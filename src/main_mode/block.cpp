/*
 * Derives a block's colour and label from its value and moves it down frame by frame towards
 * targetAnchor.
 */
#include "main_mode/block.h"

#include <cmath>

#include "platform/core/node.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/trail.h"

namespace dl {

void Block::OnCreate() {
    if (!rectTransform) rectTransform = &node();
}

void Block::OnEnable() {
    checkParticle = false;
    if (trail) trail->SetEnabled(false);
}

// Counts halvings until 1 is reached: 8 goes to 4, 2, 1 and gives 3. Values of 1 or less give 0.
int32_t Block::Exponent(int32_t value) {
    int32_t e = 0;
    while (value > 1) {
        value >>= 1;
        ++e;
    }
    return e;
}

std::string Block::Label(int32_t value) {
    // Integer division drops the remainder: 16384 shows as 16K, while 8192 is written out.
    if (value > 9999) return std::to_string(value / 1000) + "K";
    return std::to_string(value);
}

Color Block::PaletteColor(const std::vector<Color>& palette, int32_t value) {
    if (palette.empty()) return Color::White();
    size_t index = static_cast<size_t>(Exponent(value));
    if (index >= palette.size()) index = palette.size() - 1;
    return palette[index];
}

void Block::SetColor() {
    const Color c = PaletteColor(colors, value);
    if (blockImage) blockImage->color = c;
    if (trail) trail->color = c;
}

float Block::GetAnchorY() const {
    return rectTransform->anchoredPosition().y;
}

bool Block::FallStep(float delta) {
    // An anchor of exactly (0, 0) stands for no target yet, so the block neither moves nor
    // arrives.
    if ((targetAnchor.x == 0 && targetAnchor.y == 0)) return false;
    const Vec2 from = rectTransform->anchoredPosition();
    const Vec2 toTarget = targetAnchor - from;
    const float distance = toTarget.Length();
    const float step = speed * delta;
    // Within one step of the target the block snaps to it and cannot overshoot. At speed 25 and
    // delta 0.02 a step is 0.5 units.
    const Vec2 next =
        distance <= step || distance == 0 ? targetAnchor : from + toTarget * (step / distance);
    // x stays as it is, so the fall never shifts the block sideways.
    rectTransform->SetAnchoredPosition({from.x, next.y});
    return std::fabs(rectTransform->anchoredPosition().y - targetAnchor.y) < 0.1f;
}

}  // namespace dl
