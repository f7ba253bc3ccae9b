/*
 * Sets sprite and colour together, so switching on also removes the off tint.
 */
#include "feedback/switch_face.h"

#include "platform/ui/image.h"

namespace dl {

void SwitchFace::Draw(bool on) const {
    if (!face) return;
    face->sprite = on ? onSprite : offSprite;
    face->color = on ? Color::White() : offTint;
}

}  // namespace dl
