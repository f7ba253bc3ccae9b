/*
 * Clears the installed backend when that very object is destroyed.
 */
#include "platform/system_backend.h"

#include "platform/system_services.h"

namespace dl {

SystemBackend::~SystemBackend() {
    if (&SystemServices::Backend() == this) SystemServices::SetBackend(nullptr);
}

}  // namespace dl
