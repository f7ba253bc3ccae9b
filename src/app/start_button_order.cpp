/*
 * Passes a sorting order on to the current StartBtnController; without one the request is dropped.
 */
#include "app/start_button_order.h"

#include "panels/start_btn_controller.h"

namespace dl {

void StartButtonOrder::SetAdvanceSortingOrder(int value) {
    if (StartBtnController::instance) StartBtnController::instance->SetAdvanceSortingOrder(value);
}

}  // namespace dl
