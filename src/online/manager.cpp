#include "online/manager.h"

namespace dl {

void Manager::OnCreate() {
    instance = this;
}

void Manager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Manager::ResetStatics() {
    instance = nullptr;
    isLogedIn = false;
    ActionOnLoginDone.Clear();
}

}  // namespace dl
