#pragma once
// Returns a pooled particle effect to the pool when it has finished playing.

#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace dl {

class ParticleEffect;

// An effect may be made of several emitters on its object and below it: it leaves once the
// last of them has stopped.
class Despawn : public Behaviour {
protected:
    void OnCreate() override;

private:
    void OnEffectStopped();
    std::vector<std::pair<ParticleEffect*, Subscription>> effects_;
};

}  // namespace dl
