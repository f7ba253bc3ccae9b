/*
 * Ties one block object to the grid above it in the node tree: the picture comes from the sprite
 * list of its parent GameplayControl, and a press goes back to that grid as a selection.
 */
#include "advance_mode/block_game1.h"

#include <string>

#include "advance_mode/gameplay_control.h"
#include "platform/core/node.h"
#include "platform/ui/sprite_renderer.h"

namespace dl {

void BlockGame1::OnCreate() {
    if (!render) render = node().Get<SpriteRenderer>();
}

void BlockGame1::ID(int value) {
    node().SetName("BlockID_" + std::to_string(value));
    // An ID outside 0 to kMaxId still renames the object, but the stored ID and picture stay as
    // they were.
    if (value < 0 || value > kMaxId) return;
    id_ = value;
    // The sprites of the grid the block lies on.
    const GameplayControl* gc = node().GetInParent<GameplayControl>();
    if (render && gc &&
        static_cast<size_t>(value) < gc->blockSpritesDatabase.listBlockSprites.size())
        render->sprite = gc->blockSpritesDatabase.listBlockSprites[static_cast<size_t>(value)];
}

void BlockGame1::OnColliderPointerDown(Vec2) {
    if (GameplayControl* gc = node().GetInParent<GameplayControl>()) gc->Select(*this);
}

}  // namespace dl
