#pragma once

// HTTP GETs on libcurl's multi interface. Requests run while Poll() is called (once per frame by the
// runner); callbacks run on the main thread inside Poll(). Only http and https URLs are fetched
// (also across redirects).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// `error` is empty when an HTTP answer arrived (whatever its status) and says why otherwise.
struct HttpResponse {
  int status = 0;
  std::string body;
  std::string error;
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

struct ImageResponse {
  int status = 0;
  std::vector<std::uint8_t> bytes;  // the encoded image as served (the renderer decodes it)
  std::string contentType;
  std::string error;
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

using HttpRequestId = std::uint64_t;

class HttpClient {
 public:
  using TextCallback = std::function<void(const HttpResponse&)>;
  using ImageCallback = std::function<void(const ImageResponse&)>;

  HttpClient();
  ~HttpClient();  // pending requests are dropped without callbacks
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpRequestId Get(const std::string& url, TextCallback callback);
  HttpRequestId GetImage(const std::string& url, ImageCallback callback);
  // Drops a pending request; its callback is not called.
  void Cancel(HttpRequestId id);

  // Advances every request without blocking and runs the callbacks of those that finished.
  void Poll();
  std::size_t PendingCount() const;

  // Limits for requests started afterwards.
  void SetTimeoutMs(long ms);         // whole request (default 15000)
  void SetConnectTimeoutMs(long ms);  // connection set-up (default 5000)
  void SetMaxBodyBytes(std::size_t bytes);  // longer bodies fail (default 32 MiB)

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// The application's client.
class Http {
 public:
  static HttpClient& Get();
  // Polls the application's client if it has been created (the runner calls this every frame).
  static void PollIfCreated();
  // Destroys the application's client (pending requests dropped). For shutdown and tests.
  static void Reset();
};

}  // namespace eng
