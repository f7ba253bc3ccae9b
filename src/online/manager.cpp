#include "online/manager.h"

namespace dl {

void Manager::OnCreate() {}

void Manager::OnDestroy() {}

}  // namespace dl
