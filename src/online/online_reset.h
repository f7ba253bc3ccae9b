#pragma once
// Clears the class-wide state of the account service when a scene is torn down.

namespace dl {

void ResetOnlineStatics();

}  // namespace dl
