/*
 * Gathers the particle effects on its node and below it at creation, listens for their stops, and
 * hands the node back to the scene's pool once none of them is playing.
 */
#include "main_mode/despawn.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/particle_effect.h"

namespace dl {

namespace {
void Collect(Node& n, std::vector<ParticleEffect*>& out) {
    for (ParticleEffect* p : n.GetAll<ParticleEffect>()) out.push_back(p);
    for (const auto& child : n.children()) Collect(*child, out);
}
}  // namespace

void Despawn::OnCreate() {
    std::vector<ParticleEffect*> found;
    Collect(node(), found);
    for (ParticleEffect* p : found)
        effects_.push_back({p, p->onStopped.Join([this] { OnEffectStopped(); })});
}

void Despawn::OnEffectStopped() {
    // An early stop ends here while a longer emitter still plays.
    for (auto& [effect, stopped] : effects_)
        if (effect->isPlaying()) return;
    scene().pool().Return(node());
}

}  // namespace dl
