#pragma once
// Clears the class-wide state of the feedback layer when a scene is torn down.

namespace dl {

// Forgets the audio manager instance, every subscriber of the sound-setting event and the
// hooks the main mode installed on ButtonBase and ScreenBase.
void ResetFeedbackStatics();

}  // namespace dl
