/*
 * Keeps SystemServices from holding a pointer to a destroyed backend.
 */
#include "platform/services/system_backend.h"

#include "platform/services/system_services.h"

namespace dl {

SystemBackend::~SystemBackend() {
    if (&SystemServices::Backend() == this) SystemServices::SetBackend(nullptr);
}

}  // namespace dl
