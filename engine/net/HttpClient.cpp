/*
 * Runs HTTP transfers side by side on one curl multi handle. send() checks a request, builds a
 * Transfer holding what curl will point into, and files it in _requests under a new id. poll()
 * advances the network work, takes finished transfers out of the map and then runs their
 * callbacks, while cancel() drops one silently. An easy handle has to leave the multi handle
 * before its Transfer is destroyed. There is no locking, so one thread must make all calls on a
 * client.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace eng {

namespace {

// The static initialiser runs curl_global_init once per process, however many clients exist.
// isHttpUrl() calls this too, since it is static and may run before a client is built.
void globalInit() {
    static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK) Log::errorf("HttpClient: curl_global_init failed: {}", curl_easy_strerror(rc));
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

// curl keeps raw pointers to this object and its error buffer, so its address must not change;
// moving the unique_ptr that owns it between containers leaves it in place.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;  // curl reads the request body from here; it must outlive the transfer
    Callback done;
    HttpResponse response;
    size_t maxBytes = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle still refers to the header list, so it goes first.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static size_t onData(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        // The inner min keeps the subtraction from wrapping below zero. With maxBytes 1000 and 900
        // bytes stored, room is 100: a 250-byte chunk adds 100 bytes and sets the flag.
        size_t room = t->maxBytes - std::min(t->maxBytes, t->response.body.size());
        // Past the cap the bytes are read and dropped: the transfer itself still counts.
        if (n > room) t->response.bodyTruncated = true;
        t->response.body.append(data, std::min(n, room));
        // Returning fewer bytes than were offered would make curl abort the transfer with a write
        // error.
        return n;
    }
};

HttpClient::HttpClient() {
    globalInit();
    _multi = curl_multi_init();
    if (!_multi) Log::error("HttpClient: curl_multi_init failed; requests cannot be sent");
}

HttpClient::~HttpClient() {
    cancelAll();
    if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

bool HttpClient::isHttpUrl(const std::string& url) {
    if (url.empty()) return false;
    globalInit();
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = false;
    // curl reads "http:///name" as if the host were "name"; an authority that is empty as
    // written has no host, whatever follows it.
    if (const size_t sep = url.find("://"); sep != std::string::npos && url.compare(sep + 3, 1, "/") == 0) {
        curl_url_cleanup(u);
        return false;
    }
    // Without CURLU_GUESS_SCHEME a URL must carry its own scheme: it has to be absolute.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            // The parse above lets unsupported schemes through, so this comparison does the
            // filtering: an https URL passes, an ftp one does not.
            std::string s = lower(scheme ? scheme : "");
            ok = (s == "http" || s == "https") && host && *host;
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return ok;
}

HttpClient::RequestId HttpClient::send(HttpRequest request, Callback done, std::string* error) {
    auto fail = [&](std::string why) -> RequestId {
        if (error) *error = std::move(why);
        return 0;
    };
    if (!_multi) return fail("HTTP client is not available");
    std::string method = lower(request.method);
    if (method != "post" && method != "get") return fail("unsupported method '" + request.method + "'");
    if (!isHttpUrl(request.url)) return fail("not an absolute http(s) URL: '" + request.url + "'");

    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) return fail("curl_easy_init failed");
    t->done = std::move(done);
    t->body = std::move(request.body);
    t->maxBytes = maxResponseBytes;
    CURL* e = t->easy;

    for (const auto& [name, value] : request.headers) {
        // A header with a line break would smuggle extra headers into the request.
        if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            return fail("header '" + name + "' has a line break or a colon in its name");
        // On failure the append returns null and leaves the old list intact, so t->headers changes
        // only after success and the destructor can still free it.
        curl_slist* next = curl_slist_append(t->headers, (name + ": " + value).c_str());
        if (!next) return fail("out of memory for headers");
        t->headers = next;
    }
    // No "Expect: 100-continue" round trip before the body.
    if (curl_slist* next = curl_slist_append(t->headers, "Expect:")) t->headers = next;

    // curl takes a timeout of 0 as no limit, so tiny values are raised to 1 ms: 0.0004 s truncates
    // to 0 and becomes 1, while 2.5 s gives 2500.
    long timeoutMs = std::max(1L, static_cast<long>(request.timeoutSeconds * 1000.f));
    bool ok = curl_easy_setopt(e, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // A redirect is an answer, not a place to go: the caller decides what a 3xx means.
    ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (!request.caFile.empty()) ok = ok && curl_easy_setopt(e, CURLOPT_CAINFO, request.caFile.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onData) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_PRIVATE, t.get()) == CURLE_OK;
    if (method == "post") {
        ok = ok && curl_easy_setopt(e, CURLOPT_POST, 1L) == CURLE_OK;
        // Unlike the URL, which curl copies, the body is used in place, hence the pointer into
        // t->body and not into the request. The explicit size lets it contain zero bytes.
        ok = ok && curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data()) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size())) == CURLE_OK;
    } else {
        ok = ok && curl_easy_setopt(e, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    }
    if (!ok) return fail("curl rejected the request options");
    if (CURLMcode rc = curl_multi_add_handle(static_cast<CURLM*>(_multi), e); rc != CURLM_OK)
        return fail(std::string("curl_multi_add_handle failed: ") + curl_multi_strerror(rc));

    RequestId id = _nextId++;
    _requests.emplace(id, std::move(t));
    return id;
}

void HttpClient::cancel(RequestId id) {
    auto it = _requests.find(id);
    if (it == _requests.end()) return;
    // Erasing destroys the Transfer and cleans up its easy handle, so the removal has to come
    // first. An id that is unknown or already delivered was ignored above.
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), it->second->easy);
    _requests.erase(it);
}

void HttpClient::cancelAll() {
    while (!_requests.empty()) cancel(_requests.begin()->first);
}

void HttpClient::poll() {
    if (!_multi || _requests.empty()) return;
    CURLM* multi = static_cast<CURLM*>(_multi);
    int running = 0;
    if (CURLMcode rc = curl_multi_perform(multi, &running); rc != CURLM_OK)
        Log::warningf("HttpClient: curl_multi_perform: {}", curl_multi_strerror(rc));

    // Collect first, call back afterwards: a callback may well send the next request.
    std::vector<std::unique_ptr<Transfer>> finished;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Copied out now because curl_multi_remove_handle invalidates msg.
        CURL* easy = msg->easy_handle;
        CURLcode result = msg->data.result;
        auto it = std::find_if(_requests.begin(), _requests.end(), [&](auto& r) { return r.second->easy == easy; });
        if (it == _requests.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        _requests.erase(it);
        curl_multi_remove_handle(multi, easy);

        HttpResponse& r = t->response;
        // An HTTP error such as 404 still counts as a completed transfer: status holds 404 while
        // transportCode stays 0 and error stays empty.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
        r.transportCode = static_cast<int>(result);
        if (result != CURLE_OK) {
            r.error = t->errorBuffer[0] ? std::string(t->errorBuffer) : curl_easy_strerror(result);
        }
        finished.push_back(std::move(t));
    }
    // The response lives only until poll() returns, so a callback must copy what it wants to keep.
    for (auto& t : finished)
        if (t->done) t->done(t->response);
}

} // namespace eng
