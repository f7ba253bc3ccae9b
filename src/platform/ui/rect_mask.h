#pragma once
// The children of a node with this part are painted and hit only inside its rect.

#include "platform/core/component.h"

namespace dl {

class RectMask : public Component {};

}  // namespace dl
