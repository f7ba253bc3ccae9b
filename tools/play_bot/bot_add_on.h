#pragma once
// The play bot on the scene the game builds, when its configuration asks for the bot (--bot);
// when the bot is done the game ends, with 1 as its exit code if a round stalled.

#include "app/scene_add_on.h"

namespace dl {

class BotAddOn : public SceneAddOn {
public:
    void Attach(Scene& scene, const AppConfig& config) override;
};

}  // namespace dl
