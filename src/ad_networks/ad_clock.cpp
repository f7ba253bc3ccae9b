/*
 * Passes a delayed call to the current scene, so its waiting time depends on that scene, and
 * reports whether there was one to take it.
 */
#include "ad_networks/ad_clock.h"

#include "platform/core/scene.h"
#include "platform/services/log.h"

namespace dl {

bool AdClock::After(LifetimeWatch owner, float seconds, std::function<void()> callback) {
    Scene* scene = Scene::Current();
    if (!scene) {
        Log::Warning("Ad networks: no scene is running, so nothing they wait for will happen");
        return false;
    }
    scene->delayed().After(std::move(owner), seconds, std::move(callback));
    return true;
}

}  // namespace dl
