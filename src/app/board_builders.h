#pragma once
// The pieces the main board's builder puts together: effect and block templates, and its panels.

#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/prefab.h"

namespace dl {

class Node;
class TutorialController;
class UIAnimation;

// Templates. Effects that leave by themselves carry Despawn; the rocket and the column sweep are
// returned by the board.
Prefab BlockPrefab(const std::vector<Color>& palette);
Prefab MergeBurstPrefab();  // at a scale of 250: one unit is 250 canvas units
Prefab LandingPuffPrefab(bool heavy);
Prefab RocketPrefab();  // at a scale of 200
Prefab ColumnSweepPrefab();
Prefab ScoreNoticePrefab();

// The milestone panel and the tutorial pager, on the panel canvas.
UIAnimation& BuildCoinRewardPanel(Node& panelCanvas);
TutorialController& BuildTutorialPanel(Node& panelCanvas);

// Canvas units per second the block in play sinks at: it crosses a row in under two seconds.
inline constexpr float kBlockFallSpeed = 100;

}  // namespace dl
