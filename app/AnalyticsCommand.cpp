// --analytics-endpoint: where the analytics batches go for this run, over the environment's
// VELDRANE_ANALYTICS_ENDPOINT and the build's default.
#include "app/AppCommand.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "game/analytics/AppAnalyticsCollector.h"

#include <optional>

namespace {

// Touches the collector only in configure, so the choice is in place before the engine exists.
class AnalyticsCommand : public AppCommand {
public:
    void addOptions(CLI::App& app) override {
        app.add_option("--analytics-endpoint", _endpoint,
                       "Analytics ingestion URL (http or https); empty keeps events queued on disk without uploading");
    }
    int configure(AppContext&) override {
        // An option left off the command line stays nullopt, and the endpoint the collector
        // already has is kept.
        if (_endpoint) AppAnalyticsCollector::SetEndpoint(*_endpoint);
        std::string endpoint = AppAnalyticsCollector::GetEndpoint();
        // Tests the endpoint read back from the collector, whichever source set it. A malformed
        // one only warns and the run goes on, since configure still returns 0.
        if (!endpoint.empty() && !eng::HttpClient::isHttpUrl(endpoint))
            eng::Log::warningf("Analytics endpoint '{}' is not an absolute http(s) URL; events are kept but not uploaded",
                               endpoint);
        return 0;
    }

private:
    std::optional<std::string> _endpoint;
};

VELDRANE_APP_COMMAND(AnalyticsCommand);

} // namespace
