#include "app/class_wide_reset.h"

#include "ads/ads_reset.h"
#include "feedback/feedback_reset.h"
#include "main_mode/main_mode_reset.h"
#include "menus/rate_controller.h"
#include "panels/panels_reset.h"
#include "platform/core/class_wide.h"
#include "platform/core/time.h"
#include "platform/services/audio_device.h"
#include "platform/services/credential_store.h"
#include "platform/services/http_client.h"
#include "platform/services/key_value_store.h"
#include "platform/services/screen_capture.h"
#include "platform/services/system_services.h"

namespace dl {

namespace {

void ResetPlatform() {
    Time::Reset();
    Time::SetTargetFrameRate(60);
    KeyValueStore::SetCurrent(nullptr);
    KeyValueStore::Current().DeleteAll();  // the in-memory default store, never a file
    CredentialStore::SetCurrent(nullptr);
    HttpClient::SetCurrent(nullptr);
    AudioDevice::SetCurrent(nullptr);
    ScreenCapture::SetCurrent(nullptr);
    SystemServices::SetBackend(nullptr);
    SystemServices::ClearRecords();
}

}  // namespace

void ResetClassWideState() {
    // ---- Game folders: one reset call per folder, in any order. Add yours here. ----
    ResetFeedbackStatics();
    ResetMainModeStatics();
    ResetPanelsStatics();
    ResetAdsStatics();
    RateController::ResetStatics();
    // ---- end of the game folders' list ----

    ClassWideState::ResetAll();
    ResetPlatform();
}

}  // namespace dl
