/*
 * Runs at start and reaches Enable only when the dependency check reports Available; any other
 * status logs a warning and stops there.
 */
#include "menus/analytics_initializer.h"

#include "platform/services/analytics.h"
#include "platform/services/log.h"

namespace dl {

void AnalyticsInitializer::OnStart() {
    if (Analytics::CheckDependencies() != Analytics::DependencyStatus::Available) {
        Log::Warning("Analytics not enabled: its dependencies are missing");
        return;
    }
    Analytics::Enable();
    Log::Debug("Analytics enabled");
}

}  // namespace dl
