/*
 * Passes the reset on to the Manager, which holds the session's class-wide values and events.
 */
#include "online/online_reset.h"

#include "online/manager.h"

namespace dl {

void ResetOnlineStatics() {
    Manager::ResetStatics();
}

}  // namespace dl
