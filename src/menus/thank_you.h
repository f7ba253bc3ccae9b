#pragma once
// The thank-you panel shown after a rating; it only closes.

#include "feedback/screen_base.h"

namespace dl {

class ThankYou : public ScreenBase {};

}  // namespace dl
