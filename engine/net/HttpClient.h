#pragma once
// Asynchronous HTTP requests on libcurl's multi interface, driven from the main loop: poll() moves
// every transfer on without blocking and calls the callbacks of the finished ones. No threads.
// Redirects are never followed. TLS peer and host names are always verified; proxies come from the environment (http_proxy,
// https_proxy, no_proxy) as curl reads them.
//
// The client is also an EngineSystem, so an engine can poll it at the start of every frame.
#include "engine/core/Engine.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct HttpRequest {
    std::string method = "POST";  // "POST" or "GET"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The whole transfer, connecting included, in wall-clock seconds.
    float timeoutSeconds = 30.f;
    // A PEM file of certificates to trust instead of the system's store (a private service or a
    // test server). Verification of the peer and its host name stays on either way.
    std::string caFile;
};

struct HttpResponse {
    long status = 0;          // the HTTP status; 0 when no response arrived
    int transportCode = 0;    // curl's result; 0 when the transfer completed
    std::string error;        // the transport error in words; empty when the transfer completed
    std::string body;         // at most maxResponseBytes of it
    bool bodyTruncated = false;
    bool transportOk() const { return transportCode == 0; }
};

class HttpClient : public EngineSystem {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    using RequestId = unsigned long long;

    HttpClient();
    // Outstanding requests are dropped without their callbacks.
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a request; its callback runs exactly once, from a later poll(). 0 when the request
    // could not be set up (unsupported method or scheme, curl out of resources): the reason is in
    // `error` and the callback never runs.
    RequestId send(HttpRequest request, Callback done, std::string* error = nullptr);
    // Drops a request without calling its callback.
    void cancel(RequestId id);
    void cancelAll();
    // Moves transfers on and delivers finished ones. Never blocks.
    void poll();
    size_t activeRequests() const { return _requests.size(); }

    // Only this much of a response body is kept; the rest is read and dropped, so an endpoint
    // that answers at length cannot make us hold megabytes.
    size_t maxResponseBytes = 1 << 20;

    // True for an absolute http:// or https:// URL with a host ("http:///x" has none).
    static bool isHttpUrl(const std::string& url);

    void beginFrame() override { poll(); }

private:
    struct Transfer;
    void* _multi = nullptr;
    RequestId _nextId = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> _requests;
};

} // namespace eng
