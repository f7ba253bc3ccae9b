/*
 * Copies the source's alpha late in each frame, scaling outlines by the opacities saved at start.
 */
#include "app/fade_along.h"

#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

void FadeAlong::OnStart() {
    for (Text* text : texts) outlines_.push_back(text->outlineColor.a);
}

void FadeAlong::OnLateUpdate() {
    if (!source) return;
    const float alpha = source->color.a;
    for (Image* image : images) image->color.a = alpha;
    for (size_t i = 0; i < texts.size(); ++i) {
        texts[i]->color.a = alpha;
        // Authored at 0.5, an outline shows 0.25 under a source at 0.5.
        texts[i]->outlineColor.a = alpha * outlines_[i];
    }
}

}  // namespace dl
