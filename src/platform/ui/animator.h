#pragma once
// Named animation states played one at a time on scaled time. A state has a length in
// seconds, an optional pose callback given the normalised time (0..1) every frame, and an
// optional next state. When a state's time reaches its length, onStateEnd is raised with its
// name (the event at the end of an authored animation), then the next state, if any, starts.
// Triggers name a state to go to; a trigger without a mapping goes to the state of its name.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace dl {

class Animator : public Behaviour {
public:
    using Pose = std::function<void(float normalizedTime)>;

    std::string defaultState;  // played whenever the animator is enabled; empty: none
    float speed = 1;
    Event<const std::string&> onStateEnd;

    void AddState(const std::string& name, float length, Pose pose = {},
                  const std::string& next = {});
    void AddTrigger(const std::string& trigger, const std::string& state);
    bool HasState(const std::string& name) const;

    // Starts the state from its beginning, also when it is the one playing. Unknown: ignored.
    void Play(const std::string& name);
    void SetTrigger(const std::string& trigger);
    // Leaves the current state without its end event.
    void Stop();

    const std::string& currentState() const { return current_; }
    bool isPlaying() const { return !current_.empty() && !ended_; }
    float normalizedTime() const;

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    struct State {
        float length = 0;
        Pose pose;
        std::string next;
    };
    void Apply(const State& state, float t);
    std::map<std::string, State> states_;
    std::map<std::string, std::string> triggers_;
    std::string current_;
    double time_ = 0;  // in double: no rounding drift over a long state
    bool ended_ = false;
    unsigned serial_ = 0;  // counts Play calls, so a handler that switches state is noticed
};

}  // namespace dl
