/*
 * Runs HTTP GETs on one curl multi handle that makes progress when Poll is called. Get and
 * GetImage both go through Impl::Start, which configures an easy handle and files the Request
 * under its id. OnData gathers the body during curl_multi_perform, then Poll takes finished
 * requests out of the map and passes them to Deliver. A request that fails to start waits in
 * failedAtStart, so its callback also comes from Poll and not from inside Get.
 */
#include "engine/http_client.h"

#include <curl/curl.h>

#include <map>
#include <mutex>
#include <utility>

#include "util/debug_util.h"

namespace eng {

namespace {

// curl's global setup has to precede its other calls; call_once keeps it to one run however many
// clients are constructed.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl holds raw pointers to this object and its errorBuffer, so it lives behind a unique_ptr:
// moving the owner from map to vector leaves the address unchanged.
struct Request {
  HttpRequestId id = 0;
  CURL* easy = nullptr;
  bool image = false;
  HttpClient::TextCallback onText;
  HttpClient::ImageCallback onImage;
  std::string body;
  std::size_t maxBytes = 0;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* r = static_cast<Request*>(user);
  const std::size_t n = size * count;
  // The check comes before the append, so a body may reach the limit exactly: with maxBytes 10 and
  // 8 bytes held, a chunk of 2 is kept and a chunk of 3 stops the transfer.
  if (r->body.size() + n > r->maxBytes) {
    // Lets Deliver report the size limit instead of curl's general write error.
    r->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  r->body.append(data, n);
  return n;
}

}  // namespace

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  std::map<HttpRequestId, std::unique_ptr<Request>> requests;
  // Counts up from 1, so 0 is never handed out as an id.
  HttpRequestId nextId = 1;
  long timeoutMs = 15000;
  long connectTimeoutMs = 5000;
  std::size_t maxBytes = 32u << 20;

  HttpRequestId Start(const std::string& url, bool image, TextCallback onText, ImageCallback onImage) {
    auto r = std::make_unique<Request>();
    r->id = nextId++;
    r->image = image;
    r->onText = std::move(onText);
    r->onImage = std::move(onImage);
    // Copied per request, so a later SetMaxBodyBytes leaves running requests alone.
    r->maxBytes = maxBytes;
    r->easy = curl_easy_init();
    const HttpRequestId id = r->id;
    if (!r->easy) {
      DebugUtil::Error("HttpClient: cannot create a request for " + url);
      // The caller still gets an id, and the failure reaches its callback through Poll like any
      // other result.
      failedAtStart.push_back(std::move(r));
      return id;
    }
    CURL* e = r->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "ludo/0.1");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, r.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, r.get());
    // This also fails when the multi handle is null; the request then takes the same path as one
    // without an easy handle.
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      DebugUtil::Error("HttpClient: cannot start the request for " + url);
      failedAtStart.push_back(std::move(r));
      return id;
    }
    requests.emplace(id, std::move(r));
    return id;
  }

  // The easy handle leaves the multi handle before it is freed, as curl requires. Clearing the
  // pointer makes a second call do nothing.
  void Remove(Request& r) {
    if (r.easy) {
      curl_multi_remove_handle(multi, r.easy);
      curl_easy_cleanup(r.easy);
      r.easy = nullptr;
    }
  }

  // Requests that could not even be started; reported as failures on the next Poll.
  std::vector<std::unique_ptr<Request>> failedAtStart;
};

namespace {

// Needs the easy handle still open, because status and content type are read from it. An HTTP
// error such as 404 leaves error empty, while a 200 answer that passed the size limit has status
// 200, an error and no body, so ok() is false.
void Deliver(Request& r, CURLcode code) {
  long status = 0;
  std::string contentType;
  if (r.easy) {
    curl_easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &status);
    char* type = nullptr;
    if (curl_easy_getinfo(r.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) contentType = type;
  }
  std::string error;
  if (!r.easy) {
    error = "the request could not be started";
  } else if (r.tooLarge) {
    error = "response larger than " + std::to_string(r.maxBytes) + " bytes";
  } else if (code != CURLE_OK) {
    // curl may leave the buffer empty, in which case its generic text for the code is used.
    error = r.errorBuffer[0] ? std::string(r.errorBuffer) : std::string(curl_easy_strerror(code));
  }
  if (r.image) {
    ImageResponse response;
    response.status = static_cast<int>(status);
    response.error = error;
    response.contentType = contentType;
    if (error.empty()) response.bytes.assign(r.body.begin(), r.body.end());
    if (r.onImage) r.onImage(response);
  } else {
    HttpResponse response;
    response.status = static_cast<int>(status);
    response.error = error;
    if (error.empty()) response.body = std::move(r.body);
    if (r.onText) r.onText(response);
  }
}

}  // namespace

HttpClient::HttpClient() : m_impl(std::make_unique<Impl>()) {
  GlobalInit();
  m_impl->multi = curl_multi_init();
  if (!m_impl->multi) DebugUtil::Error("HttpClient: libcurl could not be initialised");
}

HttpClient::~HttpClient() {
  // Handles must be detached before curl_multi_cleanup below.
  for (auto& [id, r] : m_impl->requests) m_impl->Remove(*r);
  m_impl->requests.clear();
  if (m_impl->multi) curl_multi_cleanup(m_impl->multi);
}

HttpRequestId HttpClient::Get(const std::string& url, TextCallback callback) {
  return m_impl->Start(url, false, std::move(callback), nullptr);
}

HttpRequestId HttpClient::GetImage(const std::string& url, ImageCallback callback) {
  return m_impl->Start(url, true, nullptr, std::move(callback));
}

void HttpClient::Cancel(HttpRequestId id) {
  auto it = m_impl->requests.find(id);
  if (it != m_impl->requests.end()) {
    m_impl->Remove(*it->second);
    m_impl->requests.erase(it);
  }
  std::erase_if(m_impl->failedAtStart, [&](const auto& r) { return r->id == id; });
}

void HttpClient::Poll() {
  // Owns the finished requests while their callbacks run, after they have left the client's
  // containers.
  std::vector<std::pair<std::unique_ptr<Request>, CURLcode>> finished;
  for (auto& r : m_impl->failedAtStart) finished.emplace_back(std::move(r), CURLE_FAILED_INIT);
  m_impl->failedAtStart.clear();

  if (m_impl->multi && !m_impl->requests.empty()) {
    int running = 0;
    curl_multi_perform(m_impl->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_impl->multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Request* raw = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
      const CURLcode code = msg->data.result;
      auto it = raw ? m_impl->requests.find(raw->id) : m_impl->requests.end();
      if (it == m_impl->requests.end()) continue;
      // Only the ownership moves here; the easy handle stays attached until Remove, after Deliver
      // has read from it.
      finished.emplace_back(std::move(it->second), code);
      m_impl->requests.erase(it);
    }
  }
  // Callbacks run after the bookkeeping, so they may start or cancel requests freely.
  for (auto& [r, code] : finished) {
    Deliver(*r, code);
    m_impl->Remove(*r);
  }
}

std::size_t HttpClient::PendingCount() const { return m_impl->requests.size() + m_impl->failedAtStart.size(); }

// Zero or a negative value means no overall time limit in curl.
void HttpClient::SetTimeoutMs(long ms) { m_impl->timeoutMs = ms > 0 ? ms : 0; }
// Here zero selects curl's built-in connect timeout rather than none.
void HttpClient::SetConnectTimeoutMs(long ms) { m_impl->connectTimeoutMs = ms > 0 ? ms : 0; }
void HttpClient::SetMaxBodyBytes(std::size_t bytes) { m_impl->maxBytes = bytes; }

namespace {
std::unique_ptr<HttpClient>& AppClient() {
  static std::unique_ptr<HttpClient> client;
  return client;
}
}  // namespace

HttpClient& Http::Get() {
  auto& c = AppClient();
  if (!c) c = std::make_unique<HttpClient>();
  return *c;
}

void Http::PollIfCreated() {
  if (auto& c = AppClient()) c->Poll();
}

// A later Get builds a new client with default limits.
void Http::Reset() { AppClient().reset(); }

}  // namespace eng
