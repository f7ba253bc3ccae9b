#pragma once
// Clears the class-wide state of the play-screen panels when a scene is torn down.

namespace dl {

void ResetPanelsStatics();

}  // namespace dl
