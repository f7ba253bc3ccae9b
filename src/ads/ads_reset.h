#pragma once
// Clears the class-wide state of the ads folder and the two ad networks (see app/class_wide_reset).

namespace dl {

void ResetAdsStatics();

}  // namespace dl
