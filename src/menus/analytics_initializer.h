#pragma once
// Switches the analytics layer on when the scene starts, after its dependency check.

#include "platform/core/behaviour.h"

namespace dl {

// Nothing else in the game calls the analytics layer, and on this build the layer sends
// nothing anywhere (platform/services/analytics.h).
class AnalyticsInitializer : public Behaviour {
protected:
    void OnStart() override;
};

}  // namespace dl
