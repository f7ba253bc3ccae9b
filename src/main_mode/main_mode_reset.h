#pragma once
// Clears the class-wide state of the main mode when a scene is torn down.

namespace dl {

void ResetMainModeStatics();

}  // namespace dl
