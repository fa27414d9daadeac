/*
 * Runs the HTTP client against servers on the loopback address: an ingest server that parses
 * posted events, and raw servers that send fixed bytes. A request goes through send(), which
 * returns a nonzero id or refuses with 0 and an error text; its callback then runs from poll(),
 * called directly or by an engine frame. The tests keep two kinds of failure apart: a broken
 * transfer clears transportOk() and fills the error, while an HTTP error status is a completed
 * transfer.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "tests/engine/net/RawLoopbackServer.h"
#include "tools/ingest/IngestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Loopback requests must never be routed through a proxy set in the environment.
        ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    }
    // Polls until the request finished (or a few seconds passed); the callback's result.
    std::optional<HttpResponse> sendAndWait(HttpRequest req, double maxSeconds = 5) {
        // The callback writes to these locals by reference, so the request has to be finished
        // before the function returns; the check on activeRequests() at the end covers that.
        std::optional<HttpResponse> got;
        int calls = 0;
        std::string error;
        auto id = client.send(std::move(req), [&](const HttpResponse& r) { got = r; ++calls; }, &error);
        EXPECT_NE(id, 0u) << error;
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (!got && std::chrono::steady_clock::now() < until) {
            client.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The extra polls give a second delivery the chance to happen, so that the count below
        // would catch it.
        for (int i = 0; i < 5; ++i) client.poll();
        EXPECT_LE(calls, 1) << "the callback runs once";
        EXPECT_EQ(client.activeRequests(), 0u);
        return got;
    }
    static HttpRequest post(std::string url, std::string body = R"({"events":[{"a":1}]})") {
        HttpRequest r;
        r.url = std::move(url);
        r.body = std::move(body);
        r.headers = {{"Content-Type", "application/json"}};
        r.timeoutSeconds = 5;
        return r;
    }
    HttpClient client;
};

TEST_F(HttpClientTest, PostDeliversBodyHeadersAndStatus) {
    ingest::IngestServer server;
    ASSERT_TRUE(server.start());
    auto r = sendAndWait(post(server.url(), R"({"events":[{"n":1},{"n":2}]})"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->transportOk()) << r->error;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, R"({"accepted":2})");
    EXPECT_EQ(server.lastContentType(), "application/json");
    ASSERT_EQ(server.events().size(), 2u);
    EXPECT_EQ(server.events()[1]["n"], 2);

    // The same server now answers with an error status, which must arrive as a status and not as a
    // transport failure.
    server.setFailStatus(500);
    r = sendAndWait(post(server.url()));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->transportOk()) << "an error status is still a completed transfer";
    EXPECT_EQ(r->status, 500);
}

TEST_F(HttpClientTest, TransportFailuresAreReportedWithoutStatus) {
    int closedPort;
    {
        // The probe is there to obtain a port number. Once it goes out of scope nothing should be
        // listening there, so connecting is refused.
        RawLoopbackServer probe("");
        closedPort = probe.port();
    }
    RawLoopbackServer hangUp("");
    RawLoopbackServer garbage(std::string("\x01\x02 not http at all\r\n\r\n", 23));
    ingest::IngestServer stall;
    // The stall of 3 s is well beyond the 0.3 s timeout used for this server. The 2 s limit
    // checked below lies between them, so waiting for the late answer would fail the test.
    stall.setStallSeconds(3);
    ASSERT_TRUE(stall.start());

    struct Case { const char* name; std::string url; float timeout; };
    const Case cases[] = {
        {"connection refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/x", 5},
        {"closed without reply", hangUp.url(), 5},
        {"garbage reply", garbage.url(), 5},
        {"stalled past the timeout", stall.url(), 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest req = post(c.url);
        req.timeoutSeconds = c.timeout;
        auto start = std::chrono::steady_clock::now();
        auto r = sendAndWait(req);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->transportOk());
        EXPECT_FALSE(r->error.empty());
        if (c.timeout < 1) {
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "timeout honoured";
            // The first letter is left out so that the match works whether the message writes it
            // as a capital or not.
            EXPECT_NE(r->error.find("imed out"), std::string::npos) << r->error;
        }
    }
}

// A request that cannot be sent is reported once, through the return value and the error text. The
// callback must stay silent even after a poll, or callers would handle the same failure twice.
TEST_F(HttpClientTest, BadRequestsFailAtSetup) {
    struct Case { const char* name; HttpRequest req; };
    HttpRequest injected = post("http://127.0.0.1:1/");
    // The CR LF inside the value would end this header line early and turn the rest into a header
    // of its own.
    injected.headers.push_back({"X-Evil", "a\r\nX-Injected: 1"});
    HttpRequest put = post("http://127.0.0.1:1/");
    put.method = "PUT";
    const Case cases[] = {
        {"empty url", post("")},
        {"relative url", post("/ingest")},
        {"ftp scheme", post("ftp://127.0.0.1/x")},
        {"file scheme", post("file:///etc/passwd")},
        {"header injection", injected},
        {"unsupported method", put},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool called = false;
        std::string error;
        EXPECT_EQ(client.send(c.req, [&](const HttpResponse&) { called = true; }, &error), 0u);
        EXPECT_FALSE(error.empty());
        client.poll();
        EXPECT_FALSE(called);
    }
}

// A URL needs an http or https scheme, in either letter case, followed by a host. A user part
// alone does not count as a host, and extra slashes must not be skipped to find one.
TEST_F(HttpClientTest, UrlCheck) {
    struct Case { const char* url; bool ok; };
    const Case cases[] = {
        {"https://ingest.example.org/v1/events", true},
        {"http://127.0.0.1:8787/ingest", true},
        {"HTTPS://Example.org", true},
        {"", false},
        {"example.org/events", false},
        {"ftp://example.org/x", false},
        {"https://", false},
        {"mailto:someone@example.org", false},
        {"not a url", false},
        {"http:///nohost", false},  // curl alone would read "nohost" as the host
        {"https:////ingest.example.org", false},
        {"http://user@/x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HttpClient::isHttpUrl(c.url), c.ok) << c.url;
}

// A redirect comes back to the caller as the answer it is; nothing follows it, least of all to a
// file:// URL.
TEST_F(HttpClientTest, RedirectsAreNotFollowed) {
    RawLoopbackServer target("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    RawLoopbackServer toTarget("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + target.url() +
                               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    RawLoopbackServer toFile("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    for (RawLoopbackServer* server : {&toTarget, &toFile}) {
        // Both servers answer a POST with a redirect, one to another HTTP server and one to a file
        // URL. The caller gets the 3xx status with an empty body.
        auto r = sendAndWait(post(server->url()));
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->transportOk()) << r->error;
        EXPECT_GE(r->status, 300);
        EXPECT_LT(r->status, 400);
        EXPECT_TRUE(r->body.empty());
    }
    // The count of connections proves that the first redirect was not followed, which the response
    // alone could not show.
    EXPECT_EQ(target.connections(), 0);
}

TEST_F(HttpClientTest, OversizedResponseAndCancel) {
    RawLoopbackServer big("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + std::string(5000, 'x'));
    // With a cap of 1000 on a 5000-byte reply, the first 1000 bytes are kept and flagged as
    // truncated, and the transfer still counts as a success.
    client.maxResponseBytes = 1000;
    auto r = sendAndWait(post(big.url()));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->transportOk()) << r->error;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, std::string(1000, 'x'));
    EXPECT_TRUE(r->bodyTruncated);

    ingest::IngestServer server;
    // The delay keeps the request in flight while it is polled once and cancelled.
    server.setStallSeconds(0.2f);
    ASSERT_TRUE(server.start());
    bool called = false;
    auto id = client.send(post(server.url()), [&](const HttpResponse&) { called = true; });
    ASSERT_NE(id, 0u);
    client.poll();
    client.cancel(id);
    EXPECT_EQ(client.activeRequests(), 0u);
    // Fifty rounds of 10 ms make at least 0.5 s, past the 0.2 s at which the server would answer,
    // so a late callback would be noticed.
    for (int i = 0; i < 50; ++i) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, EngineFramesPollARegisteredClient) {
    ingest::IngestServer server;
    ASSERT_TRUE(server.start());
    eng::Engine engine({std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    // Once registered as a system, the client is polled by the engine's frames; the loop below
    // never calls poll() itself.
    engine.addSystem(&client);
    std::optional<HttpResponse> got;
    ASSERT_NE(client.send(post(server.url()), [&](const HttpResponse& r) { got = r; }), 0u);
    EXPECT_FALSE(got) << "nothing is delivered outside poll";
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!got && std::chrono::steady_clock::now() < until) {
        engine.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The client is removed before the ASSERT, which can leave the test early.
    engine.removeSystem(&client);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
}

} // namespace
