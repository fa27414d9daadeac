// veldrane-ingest: a local stand-in for the analytics ingestion service. Run the game with
// --analytics-endpoint http://127.0.0.1:<port>/ingest and every uploaded event lands, one JSON
// object per line, in the output file.
#include "tools/ingest/IngestServer.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <thread>

namespace {
// The signal handler does nothing but set this flag, since very little is permitted inside one.
// The loop in main polls it and carries out the real shutdown on the main thread.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Local analytics ingestion sink (listens on 127.0.0.1 only)"};
    ingest::IngestServer::Options options;
    options.port = 8787;
    std::string out = "ingested.jsonl";
    bool fail = false;
    app.add_option("--port", options.port, "Port to listen on (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--out", out, "JSON-lines file the received events are appended to");
    app.add_flag("--fail", fail, "Answer every batch with status 500");
    app.add_option("--fail-status", options.failStatus, "Answer every batch with this status")->check(CLI::Range(100, 599));
    app.add_option("--stall", options.stallSeconds, "Wait this many seconds before answering")->check(CLI::Range(0.0, 3600.0));
    CLI11_PARSE(app, argc, argv);
    // An explicit status wins over the shorthand: --fail --fail-status 503 keeps 503, while --fail
    // with the status still at 0 gives 500.
    if (fail && options.failStatus == 0) options.failStatus = 500;
    options.outFile = out;

    ingest::IngestServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "veldrane-ingest: cannot listen on 127.0.0.1:%d\n", options.port);
        return 1;
    }
    // Installed only once the server has started, so until then Ctrl+C keeps its default action
    // and ends the process at once.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("veldrane-ingest: listening on %s, writing %s\n", server.url().c_str(), out.c_str());
    // Piped stdout is usually block-buffered, so without the flush a script waiting for this line
    // might not see it until exit.
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Reached at most about 100 ms after the flag is set, the length of one sleep.
    server.stop();
    std::printf("veldrane-ingest: %zu events received\n", server.events().size());
    return 0;
}
