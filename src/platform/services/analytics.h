#pragma once
// The analytics layer the game enables once at start. This build has no analytics service
// behind it: the layer keeps its switch and never records or sends anything.

#include "platform/core/class_wide.h"

namespace dl {

class Analytics {
public:
    enum class DependencyStatus { Available, Missing };

    // What a real analytics library checks before it may be switched on (its own parts being
    // present); this layer has no parts to miss.
    static DependencyStatus CheckDependencies();
    // Switches the layer on; harmless when it is on already.
    static void Enable();
    static bool enabled() { return enabled_; }

private:
    static inline ClassWide<bool> enabled_{false};
};

}  // namespace dl
