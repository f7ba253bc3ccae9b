#pragma once
// One request to the web service in flight. A routine sends it and waits frame by frame:
//
//     ServiceCall call = Manager::Post("user/login", fields, false);
//     while (!call.Done()) co_await NextFrame{};
//     if (Manager::Failed(call.Response())) ...
//
// The answer lands in state shared with the HTTP callback, so a routine that is stopped while
// waiting (its owner gone) leaves nothing behind that could call into it.

#include <memory>
#include <optional>

#include "platform/services/http_client.h"

namespace dl {

class ServiceCall {
public:
    ServiceCall() : answer_(std::make_shared<std::optional<HttpResponse>>()) {}

    bool Done() const { return answer_->has_value(); }
    // Valid once Done().
    const HttpResponse& Response() const { return **answer_; }
    // The callback to hand to the HTTP client.
    HttpCallback Receiver() const {
        return [answer = answer_](const HttpResponse& response) { *answer = response; };
    }

private:
    std::shared_ptr<std::optional<HttpResponse>> answer_;
};

}  // namespace dl
