#include "http_front.h"

#include <httplib.h>

#include <chrono>

#include "server_log.h"

namespace dl {

namespace {

using Clock = std::chrono::steady_clock;

// Each worker thread handles one request at a time, so the start of the current request can
// live in the thread.
thread_local Clock::time_point tRequestStart{};

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

std::string Bearer(const httplib::Request& req) {
    std::string value = req.get_header_value("Authorization");
    if (value.size() < 7) return {};
    std::string scheme = value.substr(0, 7);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "bearer ") return {};
    return Trim(value.substr(7));
}

std::string ClientAddress(const httplib::Request& req, bool trustProxy) {
    if (trustProxy && req.has_header("X-Forwarded-For")) {
        // The proxy appends the address it saw; anything before it came from the client.
        std::string list = req.get_header_value("X-Forwarded-For");
        auto comma = list.rfind(',');
        std::string last = Trim(comma == std::string::npos ? list : list.substr(comma + 1));
        if (!last.empty() && last.size() <= 64) return last;
    }
    return req.remote_addr;
}

std::string StatusText(int status) {
    switch (status) {
        case 400:
            return "Bad request";
        case 404:
            return "Not found";
        case 405:
            return "Method not allowed";
        case 413:
            return "The request is too large";
        case 414:
            return "The address is too long";
        case 431:
            return "The request headers are too large";
        default:
            return "The request could not be served";
    }
}

void Send(httplib::Response& res, const ApiReply& reply) {
    res.status = reply.status;
    res.set_content(reply.body.dump(), "application/json");
}

}  // namespace

HttpFront::HttpFront(AccountService& service, AccountStore& store, FrontSettings settings)
    : service_(service),
      store_(store),
      settings_(std::move(settings)),
      server_(std::make_unique<httplib::Server>()) {
    int threads = settings_.threads;
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_->set_payload_max_length(settings_.maxBody);
    server_->set_read_timeout(10, 0);
    server_->set_write_timeout(10, 0);
    // An idle kept-alive connection holds a stop back until it times out, so keep that short.
    server_->set_keep_alive_timeout(2);
    server_->set_keep_alive_max_count(1000);
    server_->set_tcp_nodelay(true);
    server_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        tRequestStart = Clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        double ms = 0;
        if (tRequestStart != Clock::time_point{}) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - tRequestStart).count();
        }
        tRequestStart = Clock::time_point{};
        ServerLog::Access(ClientAddress(req, settings_.trustProxy), req.method, req.path,
                          res.status, ms);
    });
    server_->set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr thrown) {
            std::string what = "unknown exception";
            try {
                if (thrown) std::rethrow_exception(thrown);
            } catch (const std::exception& error) {
                what = error.what();
            } catch (...) {
            }
            ServerLog::Error("request " + req.path + " failed: " + what);
            Send(res, ApiReply{500, {{"message", "The server could not answer, try again later"}}});
        });
    server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            Send(res, ApiReply{res.status, {{"message", StatusText(res.status)}}});
        }
    });
    Route();
}

HttpFront::~HttpFront() = default;

void HttpFront::Route() {
    using Handler = ApiReply (AccountService::*)(const ApiRequest&);
    auto bind = [this](Handler handler) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            ApiRequest request;
            for (const auto& [name, value] : req.params) request.fields.emplace(name, value);
            request.bearer = Bearer(req);
            request.address = ClientAddress(req, settings_.trustProxy);
            Send(res, (service_.*handler)(request));
        };
    };
    const std::string api = "/api/v1/";
    server_->Post(api + "user/login", bind(&AccountService::Login));
    server_->Post(api + "user/register", bind(&AccountService::Register));
    server_->Post(api + "user/forgot", bind(&AccountService::Forgot));
    server_->Post(api + "user/reset-password", bind(&AccountService::ResetPassword));
    server_->Post(api + "user/activate", bind(&AccountService::Activate));
    server_->Get(api + "user/get-score", bind(&AccountService::GetItems));
    server_->Post(api + "user/update-score", bind(&AccountService::UpdateItems));
    server_->Post(api + "user/receive-installation-gift", bind(&AccountService::InstallationGift));
    server_->Post(api + "user/receive-daily-gift", bind(&AccountService::DailyGift));
    server_->Post(api + "score", bind(&AccountService::PostScore));
    server_->Get(api + "score/view", bind(&AccountService::ViewScores));
    server_->Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
        bool up = false;
        try {
            up = store_.Healthy();
        } catch (const std::exception& error) {
            ServerLog::Warning(std::string("health check: ") + error.what());
        }
        Send(res, ApiReply{up ? 200 : 503, {{"status", up ? "ok" : "store unreachable"}}});
    });
}

int HttpFront::Bind() {
    if (settings_.port == 0) return server_->bind_to_any_port(settings_.host);
    return server_->bind_to_port(settings_.host, settings_.port) ? settings_.port : -1;
}

void HttpFront::Serve() {
    server_->listen_after_bind();
}

void HttpFront::Stop() {
    server_->stop();
}

}  // namespace dl
