/*
 * A POST on any path reaches handle(), which records the batch, waits out any stall and then
 * chooses the reply. Recording comes before the checks, so refused batches are counted too, while
 * events are kept only on success. One mutex guards the records and the stop flag; the fail status
 * and stall time are atomics, so they can change while serving.
 */
#include "tools/ingest/IngestServer.h"

#include <httplib.h>

#include <chrono>
#include <fstream>

namespace ingest {

IngestServer::IngestServer() : IngestServer(Options{}) {}

IngestServer::IngestServer(Options options) : _options(std::move(options)) {
    _failStatus = _options.failStatus;
    setStallSeconds(_options.stallSeconds);
}

// Destroying a std::thread that is still joinable terminates the program, so the listener is
// joined first.
IngestServer::~IngestServer() { stop(); }

bool IngestServer::start() {
    if (_server) return true;
    _server = std::make_unique<httplib::Server>();
    // 8 << 20 is 8,388,608 bytes (8 MiB).
    _server->set_payload_max_length(8u << 20);
    // One request per connection: an idle keep-alive connection would hold stop() for seconds.
    _server->set_keep_alive_max_count(1);
    _server->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        int status = 200;
        std::string reply;
        handle(req.get_header_value("Content-Type"), req.body, status, reply);
        res.status = status;
        res.set_content(reply, "application/json");
    });
    {
        std::lock_guard lock(_mutex);
        // Cleared for a restart after stop(); left true, it would end every stall at once.
        _stopping = false;
    }
    // Loopback only: this sink has no authentication and is never meant to face a network.
    if (_options.port > 0) {
        if (!_server->bind_to_port("127.0.0.1", _options.port)) {
            _server.reset();
            return false;
        }
        _port = _options.port;
    } else {
        _port = _server->bind_to_any_port("127.0.0.1");
        if (_port <= 0) {
            _server.reset();
            return false;
        }
    }
    _thread = std::thread([this] { _server->listen_after_bind(); });
    for (int i = 0; i < 2000 && !_server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void IngestServer::stop() {
    if (!_server) return;
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex, so a handler about to wait cannot miss the notification.
        _stopping = true;
    }
    _wake.notify_all();
    _server->stop();
    if (_thread.joinable()) _thread.join();
    _server.reset();
}

std::string IngestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void IngestServer::handle(const std::string& contentType, const std::string& body, int& status, std::string& reply) {
    using Json = nlohmann::ordered_json;
    // With exceptions off, bad JSON yields a discarded value, which is not an object and so counts
    // as malformed.
    Json parsed = Json::parse(body, nullptr, false);
    bool wellFormed = parsed.is_object() && parsed.contains("events") && parsed["events"].is_array();
    {
        std::unique_lock lock(_mutex);
        ++_requests;
        _lastContentType = contentType;
        // -1 marks a malformed body, distinct from 0 for an empty events array.
        _batchSizes.push_back(wellFormed ? static_cast<int>(parsed["events"].size()) : -1);
        // The wait releases the mutex, so a stalled request does not block the accessors or other
        // handlers.
        if (int ms = _stallMs.load(); ms > 0)
            _wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _stopping; });
    }
    if (int fail = _failStatus.load(); fail != 0) {
        status = fail;
        reply = R"({"error":"failing on request"})";
        return;
    }
    // A prefix test, so "application/json; charset=utf-8" passes.
    if (contentType.rfind("application/json", 0) != 0) {
        status = 415;
        reply = R"({"error":"expected application/json"})";
        return;
    }
    if (!wellFormed) {
        status = 400;
        reply = R"({"error":"expected an object with an events array"})";
        return;
    }
    std::lock_guard lock(_mutex);
    // The file comes before memory: a stream error returns early with no events stored, and the
    // later move would leave nothing to write.
    if (!_options.outFile.empty()) {
        std::ofstream out(_options.outFile, std::ios::app | std::ios::binary);
        for (const Json& e : parsed["events"]) out << e.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        if (!out) {
            status = 500;
            reply = R"({"error":"cannot write the output file"})";
            return;
        }
    }
    for (Json& e : parsed["events"]) _events.push_back(std::move(e));
    status = 200;
    reply = Json{{"accepted", _batchSizes.back()}}.dump();
}

std::vector<nlohmann::ordered_json> IngestServer::events() const {
    std::lock_guard lock(_mutex);
    return _events;
}

std::vector<int> IngestServer::batchSizes() const {
    std::lock_guard lock(_mutex);
    return _batchSizes;
}

int IngestServer::requestCount() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

std::string IngestServer::lastContentType() const {
    std::lock_guard lock(_mutex);
    return _lastContentType;
}

// The last content type survives a clear.
void IngestServer::clear() {
    std::lock_guard lock(_mutex);
    _events.clear();
    _batchSizes.clear();
    _requests = 0;
}

} // namespace ingest
