#include "app/class_wide_reset.h"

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
    // Every class-wide value, event and reset of the game registers itself (platform/core/
    // class_wide.h): there is no list of classes to keep up to date here.
    ClassWideState::ResetAll();
    ResetPlatform();
}

}  // namespace dl
