/*
 * Forwards a behaviour's timed work and switch changes to its scene, which does the running; the
 * lifetime watch passed along ties routines and delayed calls to this object.
 */
#include "platform/core/behaviour.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dl {

bool Behaviour::isActiveAndEnabled() const {
    return enabled() && node().activeInHierarchy();
}

void Behaviour::OnSwitchChanged() {
    scene().OnBehaviourSwitch(*this);
}

// A result of 0 means the routine was not started.
RoutineId Behaviour::StartRoutine(Routine routine) {
    if (!node().activeInHierarchy()) return 0;  // an inactive node runs no routines
    return scene().routines().Start(Watch(), this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
    scene().routines().Stop(id);
}

void Behaviour::StopAllRoutines() {
    scene().routines().StopOwner(this);
}

// Unlike StartRoutine, this makes no check of the node, so a call can be set while it is inactive.
DelayedCallId Behaviour::Delay(float seconds, std::function<void()> callback) {
    return scene().delayed().After(Watch(), seconds, std::move(callback));
}

DelayedCallId Behaviour::Repeat(float firstDelay, float interval, std::function<void()> callback) {
    return scene().delayed().Every(Watch(), firstDelay, interval, std::move(callback));
}

void Behaviour::CancelDelayed(DelayedCallId id) {
    scene().delayed().Cancel(id);
}

}  // namespace dl
