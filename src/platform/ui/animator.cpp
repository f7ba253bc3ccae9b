/*
 * Runs one named state at a time, handing its pose function a progress from 0 to 1. Play starts a
 * state, OnUpdate advances it, and at its end OnUpdate fires onStateEnd and moves on to the next
 * state, if there is one.
 */
#include "platform/ui/animator.h"

#include <algorithm>

#include "platform/core/time.h"

namespace dl {

void Animator::AddState(const std::string& name, float length, Pose pose, const std::string& next) {
    states_[name] = {std::max(0.f, length), std::move(pose), next};
}

void Animator::AddTrigger(const std::string& trigger, const std::string& state) {
    triggers_[trigger] = state;
}

bool Animator::HasState(const std::string& name) const {
    return states_.count(name) > 0;
}

void Animator::Apply(const State& state, float t) {
    if (state.pose) state.pose(t);
}

void Animator::Play(const std::string& name) {
    auto it = states_.find(name);
    if (it == states_.end()) return;
    current_ = name;
    time_ = 0;
    ended_ = false;
    // Marks each start or stop, so OnUpdate can tell that a handler stepped in.
    ++serial_;
    Apply(it->second, 0);
}

void Animator::SetTrigger(const std::string& trigger) {
    auto it = triggers_.find(trigger);
    // A trigger that was not registered is taken as a state name.
    Play(it == triggers_.end() ? trigger : it->second);
}

void Animator::Stop() {
    current_.clear();
    time_ = 0;
    ended_ = false;
    ++serial_;
}

float Animator::normalizedTime() const {
    auto it = states_.find(current_);
    if (it == states_.end()) return 0;
    if (it->second.length <= 0) return ended_ ? 1.f : 0.f;
    return std::clamp(static_cast<float>(time_ / it->second.length), 0.f, 1.f);
}

void Animator::OnEnable() {
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::OnUpdate() {
    if (current_.empty() || ended_) return;
    auto it = states_.find(current_);
    if (it == states_.end()) return;
    time_ += Time::deltaTime() * speed;
    const State& state = it->second;
    if (time_ < state.length) {
        Apply(state, state.length > 0 ? static_cast<float>(time_ / state.length) : 1.f);
        return;
    }
    const double overshoot = time_ - state.length;
    ended_ = true;
    Apply(state, 1.f);
    const std::string name = current_;  // handlers may play another state
    // Copied because a handler may call AddState and overwrite the state being read.
    const std::string next = state.next;
    const unsigned serial = serial_;
    onStateEnd.Invoke(name);
    // The serial also catches a handler that replays the same state, which comparing names would
    // miss.
    if (serial_ != serial || next.empty() || !HasState(next)) return;
    Play(next);
    // With length 0.5, a step from 0.48 to 0.58 starts the next state at 0.08.
    time_ = overshoot;  // the next state goes on from where this one overran
}

}  // namespace dl
