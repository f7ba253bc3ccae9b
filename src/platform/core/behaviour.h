#pragma once
// Base of the game's components. The scene calls, in this order over a behaviour's life:
// OnCreate (once, when added or when the authored scene is loaded), OnEnable/OnDisable (as
// the switch and the node's effective active flag change), OnStart (once, before the first
// frame it is enabled in), OnUpdate every frame, OnLateUpdate after all updates, OnDestroy.

#include <cstdint>
#include <functional>

#include "platform/core/component.h"
#include "platform/core/delayed_calls.h"
#include "platform/core/routine.h"

namespace dl {

class Behaviour : public Component {
public:
    Behaviour() : Component(Kind::Behaviour) {}

    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    // Timed routines owned by this behaviour; they stop when its node is deactivated or
    // destroyed, or on StopAllRoutines.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Delayed calls in real time bound to this behaviour: gone with it, never called after.
    DelayedCallId Delay(float seconds, std::function<void()> callback);
    DelayedCallId Repeat(float firstDelay, float interval, std::function<void()> callback);
    void CancelDelayed(DelayedCallId id);

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDestroy() {}
    void OnSwitchChanged() override;

private:
    friend class Scene;
    friend class Node;
    bool created_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable has run and OnDisable has not
    uint32_t sceneIndex_ = 0;     // its place in the scene's list of behaviours
};

}  // namespace dl
