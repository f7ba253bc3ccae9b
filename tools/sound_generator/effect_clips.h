#pragma once
// The one-shot sound effects of both games, each drawn from oscillators, noise and envelopes.

#include "sound_generator/clip_buffer.h"

namespace dl {

ClipBuffer ButtonClick();
ClipBuffer BlockSpawn();
// Short enough to stay neat when the game plays it two and three times faster.
ClipBuffer MergeBlock();
// Praise stingers 0 to 9: each higher one is longer, faster and grander.
ClipBuffer ComboStinger(int level);
ClipBuffer CannonShot();
ClipBuffer Explosion();
ClipBuffer NeedMoreCoins();

ClipBuffer AdvanceDeath();
ClipBuffer AdvanceFirework();
ClipBuffer AdvanceButton();
ClipBuffer AdvanceMerge();
ClipBuffer AdvanceTrophy();

}  // namespace dl
