#pragma once
// Something a program built on the game adds to each scene it builds (the play bot, from
// tools/): the game itself adds nothing. GameApp calls it once the scene is built.

namespace dl {

class Scene;
struct AppConfig;

class SceneAddOn {
public:
    virtual ~SceneAddOn() = default;
    virtual void Attach(Scene& scene, const AppConfig& config) = 0;
};

}  // namespace dl
