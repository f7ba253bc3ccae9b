/*
 * Reports dependencies as available and turns on one class-wide switch.
 */
#include "platform/services/analytics.h"

namespace dl {

Analytics::DependencyStatus Analytics::CheckDependencies() {
    return DependencyStatus::Available;
}

void Analytics::Enable() {
    enabled_ = true;
}

}  // namespace dl
