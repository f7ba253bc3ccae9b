#pragma once
// The main board's shape and a small helper that the parts of GameController share.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "main_mode/game_statistic.h"
#include "platform/core/node.h"
#include "platform/ui/particle_effect.h"

namespace dl::board_shape {

inline constexpr int32_t kTotalLine = GameStatistic::TotalLine;
// A lane of this many blocks is full; one less and the warning plays.
inline constexpr size_t kFullLane = static_cast<size_t>(kTotalLine - 1);
inline constexpr size_t kWarningLane = static_cast<size_t>(kTotalLine - 2);

// Plays every particle effect of a pooled effect and its children.
inline void PlayEffects(Node& effect) {
    std::vector<Node*> stack{&effect};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (ParticleEffect* p : n->GetAll<ParticleEffect>()) p->Play();
        for (const auto& c : n->children()) stack.push_back(c.get());
    }
}

}  // namespace dl::board_shape
