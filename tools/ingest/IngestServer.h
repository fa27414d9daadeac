#pragma once
// An analytics ingestion sink for local runs and tests. It listens on 127.0.0.1 only, accepts
// POSTs of {"events":[...]} with "Content-Type: application/json", keeps every accepted event in
// memory and, when given a file, appends each one to it as a JSON line. It can be told to answer
// every batch with an error status, or to stall before answering, to rehearse a failing service.
#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace ingest {

class IngestServer {
public:
    struct Options {
        int port = 0;                      // 0: any free port (see port())
        std::filesystem::path outFile;     // empty: keep events in memory only
        int failStatus = 0;                // non-zero: answer every batch with this status
        float stallSeconds = 0.f;          // wait this long before answering
    };

    IngestServer();
    explicit IngestServer(Options options);
    ~IngestServer();
    IngestServer(const IngestServer&) = delete;
    IngestServer& operator=(const IngestServer&) = delete;

    // Binds and starts serving on a thread of its own; false when the port cannot be had.
    bool start();
    void stop();
    int port() const { return _port; }
    std::string url(const std::string& path = "/ingest") const;

    void setFailStatus(int status) { _failStatus = status; }
    void setStallSeconds(float seconds) { _stallMs = static_cast<int>(seconds * 1000.f); }

    // Everything below is safe to call while the server runs.
    std::vector<nlohmann::ordered_json> events() const;
    // Number of events in each batch received (accepted or not), in order of arrival.
    std::vector<int> batchSizes() const;
    int requestCount() const;
    std::string lastContentType() const;
    void clear();

private:
    void handle(const std::string& contentType, const std::string& body, int& status, std::string& reply);

    Options _options;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<int> _failStatus{0};
    std::atomic<int> _stallMs{0};
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::vector<nlohmann::ordered_json> _events;
    std::vector<int> _batchSizes;
    int _requests = 0;
    std::string _lastContentType;
};

} // namespace ingest
