#pragma once
// The list of every clip the game ships, with how each one is made and finished.

#include <functional>
#include <string>
#include <vector>

#include "sound_generator/clip_buffer.h"

namespace dl {

struct ClipRecipe {
    std::string name;  // file name without ".wav"
    bool loop = false;
    double peakDb = -3.0;  // level of the loudest sample after finishing
    std::function<ClipBuffer()> render;
};

const std::vector<ClipRecipe>& ClipCatalog();

// Renders a clip and finishes it: DC removed, edges clean, scaled to its peak level.
ClipBuffer RenderFinishedClip(const ClipRecipe& recipe);

}  // namespace dl
