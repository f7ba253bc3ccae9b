// The browser build's web client: the page's own fetch (platform/web/fetch_http_client.h).
#include "platform/services/device_http_client.h"

#include "platform/web/fetch_http_client.h"

namespace dl {

std::unique_ptr<HttpClient> MakeDeviceHttpClient(const HttpLimits& limits) {
    auto client = std::make_unique<FetchHttpClient>();
    client->SetTimeouts(limits.connectTimeout, limits.totalTimeout);
    client->SetMaxBodyBytes(limits.maxBodyBytes);
    return client;
}

}  // namespace dl
