/*
 * Caches the animator found on the item's own node.
 */
#include "main_mode/item.h"

#include "platform/core/node.h"
#include "platform/ui/animator.h"

namespace dl {

void Item::OnCreate() {
    animator = node().Get<Animator>();
}

}  // namespace dl
