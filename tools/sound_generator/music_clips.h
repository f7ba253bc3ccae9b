#pragma once
// The looping clips: both background tunes, the score count-up and the overflow alert.

#include "sound_generator/clip_buffer.h"
#include "sound_generator/song.h"

namespace dl {

// A relaxed tune in C major at 105 BPM, 16 bars.
Song BackgroundMusicSong();
// A bouncier tune in G major at 120 BPM, 16 bars, for the rising-grid game.
Song AdvanceMusicSong();

ClipBuffer BackgroundMusic();
ClipBuffer AdvanceMusic();
// Coin-like ticks, ten a second, rising in a loop of two beats at 150 BPM.
ClipBuffer ScoreCountLoop();
// Two warning beeps a second, in a loop of two beats at 120 BPM.
ClipBuffer AlertLoop();

}  // namespace dl
