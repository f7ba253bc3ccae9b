#pragma once
// The web client of the machine the game runs on, made with the service's limits: libcurl on
// the desktop (device_http_client.cpp), the browser's fetch in a page (platform/web/).

#include <chrono>
#include <cstddef>
#include <memory>

#include "platform/services/http_client.h"

namespace dl {

struct HttpLimits {
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{30000};
    size_t maxBodyBytes = 16u << 20;  // a longer answer is a transport error
};

std::unique_ptr<HttpClient> MakeDeviceHttpClient(const HttpLimits& limits);

}  // namespace dl
