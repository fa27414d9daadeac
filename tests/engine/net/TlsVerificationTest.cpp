// HTTPS requests verify the server's certificate chain and its host name.
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

// A self-signed certificate for the given subject alternative name, made in memory.
struct TestCertificate {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    explicit TestCertificate(const char* altName) {
        key = EVP_RSA_gen(2048);
        cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        // Valid from an hour ago until a day from now, so a small clock difference can't make the
        // certificate look not yet valid.
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Veldrane test"), -1, -1, 0);
        // Subject and issuer are the same name, and the certificate's own key signs it below, so
        // it is its own root: a client trusts it only if given this very certificate.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // The alternative name is what the host check compares with the URL. CA:TRUE lets the
        // certificate stand as the issuer of itself in a trust file.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, altName}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers every field and extension set above.
        X509_sign(cert, key, EVP_sha256());
    }
    ~TestCertificate() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    // Writes the certificate without its key, which is all a client needs as a trust file.
    void writePem(const std::filesystem::path& file) const {
        FILE* f = std::fopen(file.c_str(), "w");
        PEM_write_X509(f, cert);
        std::fclose(f);
    }
};

class TlsServer {
public:
    explicit TlsServer(const TestCertificate& c) : _server(c.cert, c.key) {
        _server.Post(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
        _server.set_keep_alive_max_count(1);
        // Binding here rather than on the thread means the port is known, and url() usable, once
        // the constructor returns.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // Waits up to about two seconds for the accept loop, so that the destructor's stop() meets
        // a running server.
        for (int i = 0; i < 2000 && !_server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TlsServer() {
        // stop() makes listen_after_bind() return; joining first would wait forever.
        _server.stop();
        _thread.join();
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(_port) + "/ingest"; }

private:
    httplib::SSLServer _server;
    int _port = 0;
    std::thread _thread;
};

// Sends the request and polls the client until the callback has filled in the response. Returns
// empty if none came within five seconds.
std::optional<eng::HttpResponse> run(eng::HttpClient& client, eng::HttpRequest req) {
    std::optional<eng::HttpResponse> got;
    EXPECT_NE(client.send(std::move(req), [&](const eng::HttpResponse& r) { got = r; }), 0u);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!got && std::chrono::steady_clock::now() < until) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return got;
}

TEST(HttpClientTls, PeerAndHostNameAreVerified) {
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    auto dir = std::filesystem::temp_directory_path() / ("veldrane-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    TestCertificate right("IP:127.0.0.1");
    TestCertificate wrongHost("DNS:ingest.other.invalid");
    right.writePem(dir / "right.pem");
    wrongHost.writePem(dir / "wrong-host.pem");

    // The last case trusts the very certificate served, so only the host name check can refuse it.
    struct Case { const char* name; const TestCertificate& served; std::string trust; bool ok; };
    const Case cases[] = {
        {"unknown issuer, system trust store", right, "", false},
        {"trusted certificate for this address", right, (dir / "right.pem").string(), true},
        {"trusted certificate for another host", wrongHost, (dir / "wrong-host.pem").string(), false},
    };
    // One client runs all cases, so the trust file of one request must not carry over to the next.
    eng::HttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TlsServer server(c.served);
        eng::HttpRequest req;
        req.url = server.url();
        req.body = "{}";
        req.timeoutSeconds = 5;
        req.caFile = c.trust;
        auto r = run(client, req);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->transportOk(), c.ok) << r->error;
        if (c.ok) {
            EXPECT_EQ(r->status, 200);
        } else {
            // Status 0 shows that no HTTP reply was accepted, although the server answers every
            // POST with 200.
            EXPECT_EQ(r->status, 0);
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace
