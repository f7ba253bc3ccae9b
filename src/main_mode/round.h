#pragma once
// One round of the main board, as a behaviour on a node of its own. Everything that belongs to
// the round (its delayed steps, its routines) is owned by it, so destroying it with a restart or
// a return home ends all of it at once and nothing of an old round reaches the next one.

#include "platform/core/behaviour.h"

namespace dl {

class Round : public Behaviour {};

}  // namespace dl
