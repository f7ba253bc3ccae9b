#include "main_mode/item.h"

#include "platform/animator.h"
#include "platform/node.h"

namespace dl {

void Item::OnCreate() {
    animator = node().Get<Animator>();
}

}  // namespace dl
