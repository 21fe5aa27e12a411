/*
 * Carries out one HTTP request with libcurl, blocking the calling thread until it ends. The
 * `Exchange` constructor turns the request into options; `Run` then drives the transfer, during
 * which the callbacks fill the response. The status is shared with another thread: the transfer
 * writes its progress there and watches it for an abort.
 */
#include "platform/http/transfer.h"

#include <curl/curl.h>

#include "platform/core/strings.h"

namespace df {
namespace {

constexpr long kLongestSilence = 20;  // seconds
constexpr long kMaxRedirects = 5;
constexpr int kAbortCheckMilliseconds = 20;

// The freeing function is part of the type, so the pointer needs no deleter object passed in.
template <class T, auto Free>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;

bool IsLoopback(const std::string& url) {
  const Owned<CURLU, curl_url_cleanup> parts(curl_url());
  char* text = nullptr;
  if (curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) || curl_url_get(parts.get(), CURLUPART_HOST, &text, 0)) {
    return false;
  }
  const std::string host = ToLowerAscii(Owned<char, curl_free>(text).get());
  return host == "localhost" || host == "[::1]" || host.starts_with("127.");
}

class Exchange {
 public:
  // libcurl keeps `this` for the callbacks, so the object must not move, and `request` and
  // `status` must outlive it.
  Exchange(const HttpRequest& request, HttpCall::Status& status) : request(request), status(status) {
    SetLimits();
    SetHeaders();
    Set(CURLOPT_URL, request.url.c_str());
    Set(CURLOPT_WRITEFUNCTION, &OnBody);
    Set(CURLOPT_WRITEDATA, this);
    Set(CURLOPT_HEADERFUNCTION, &OnHeader);
    Set(CURLOPT_HEADERDATA, this);
    if (IsLoopback(request.url)) Set(CURLOPT_PROXY, "");
    if (request.method == HttpRequest::Method::head) {
      Set(CURLOPT_NOBODY, 1L);
      return;
    }
    Set(CURLOPT_ACCEPT_ENCODING, "");
    if (request.method == HttpRequest::Method::post) SetBody();
  }

  HttpResponse Run() {
    const CURLcode result = Perform();
    // Either callback causes this error by returning 0 at its limit, so oversized headers end here
    // too. A failed transfer returns a new response, dropping what had arrived.
    if (result == CURLE_WRITE_ERROR) return {.error = "The answer is too large"};
    if (result != CURLE_OK) return {.error = curl_easy_strerror(result)};
    long code = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &code);
    response.status = static_cast<int>(code);
    // Body and headers stay available beside the error.
    if (code < 200 || code > 299) response.error = fmt::format("HTTP {}", code);
    // Moves the member out, so `Run` works once per object.
    return std::move(response);
  }

 private:
  template <class Value>
  void Set(CURLoption option, Value value) {
    // The function is variadic and converts nothing: numeric options must arrive as `long`, hence
    // `1L` and the casts.
    curl_easy_setopt(easy.get(), option, value);
  }

  void SetLimits() {
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_FOLLOWLOCATION, 1L);
    Set(CURLOPT_MAXREDIRS, kMaxRedirects);
    // 0 would mean no time-out at all, so 0.0004 s, which truncates to 0 ms, becomes 1 ms.
    Set(CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(request.timeout * 1000)));
    Set(CURLOPT_CONNECTTIMEOUT, kLongestSilence);
    Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    Set(CURLOPT_LOW_SPEED_TIME, kLongestSilence);
  }

  void SetHeaders() {
    // A name without a value removes libcurl's own "Expect" header, which can make a larger post
    // wait for the server's go-ahead.
    curl_slist* list = curl_slist_append(nullptr, "Expect:");
    for (const auto& [name, value] : request.headers) {
      std::string line = name + ": " + value;
      // A line break inside a value would begin another header.
      std::erase_if(line, [](char letter) { return letter == '\r' || letter == '\n'; });
      list = curl_slist_append(list, line.c_str());
    }
    // libcurl does not copy the list, so it must live as long as the transfer.
    headers.reset(list);
    Set(CURLOPT_HTTPHEADER, list);
  }

  void SetBody() {
    if (std::ranges::any_of(request.form, [](auto& field) { return !field.fileName.empty(); })) return SetMultipart();
    std::vector<std::string> pairs;
    for (const HttpField& field : request.form) {
      pairs.push_back(Http::Escape(field.name) + "=" + Http::Escape(field.value));
    }
    // Fields a = "1 2" and b = "&" give "a=1%202&b=%26".
    const std::string body = pairs.empty() ? request.body : Join(pairs, "&");
    // The size must be set before the copy, or libcurl would stop at the first zero byte. The copy
    // is needed because `body` ends with this method.
    Set(CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    Set(CURLOPT_COPYPOSTFIELDS, body.c_str());
  }

  void SetMultipart() {
    parts.reset(curl_mime_init(easy.get()));
    for (const HttpField& field : request.form) {
      curl_mimepart* part = curl_mime_addpart(parts.get());
      curl_mime_name(part, field.name.c_str());
      curl_mime_data(part, field.value.data(), field.value.size());
      if (!field.fileName.empty()) curl_mime_filename(part, field.fileName.c_str());
      if (!field.contentType.empty()) curl_mime_type(part, field.contentType.c_str());
    }
    Set(CURLOPT_MIMEPOST, parts.get());
  }

  /// In short turns, so that an abort is noticed while the other side is silent.
  CURLcode Perform() {
    const Owned<CURLM, curl_multi_cleanup> multi(curl_multi_init());
    curl_multi_add_handle(multi.get(), easy.get());
    int running = 0;
    // The abort is checked first, so a request aborted while queued never connects. The poll
    // returns early when the socket has news.
    while (!status.aborted && curl_multi_perform(multi.get(), &running) == CURLM_OK && running > 0) {
      curl_multi_poll(multi.get(), nullptr, 0, kAbortCheckMilliseconds, nullptr);
    }
    int remaining = 0;
    const CURLMsg* outcome = curl_multi_info_read(multi.get(), &remaining);
    // An abort leaves the loop before libcurl reports an outcome.
    const CURLcode result = outcome ? outcome->data.result : CURLE_ABORTED_BY_CALLBACK;
    curl_multi_remove_handle(multi.get(), easy.get());
    return result;
  }

  static std::size_t OnBody(char* bytes, std::size_t, std::size_t count, Exchange* self) {
    std::string& body = self->response.body;
    // Counts unpacked bytes, so a small compressed answer can exceed the limit too.
    if (body.size() + count > self->request.maxResponseSize) return 0;
    body.append(bytes, count);
    curl_off_t expected = 0;
    curl_easy_getinfo(self->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    // The expected length is that of the packed answer, while `body` is unpacked: 4000 bytes out
    // of 1000 would give 4 without the cap. With no length announced, progress stays as it was.
    if (expected > 0) self->status.progress = std::min(1.0f, static_cast<float>(body.size()) / expected);
    return count;
  }

  static std::size_t OnHeader(char* bytes, std::size_t, std::size_t count, Exchange* self) {
    constexpr std::size_t kMaxHeaderBytes = 256 << 10;
    // Adds up over all redirects, as it is never reset.
    self->headerBytes += count;
    if (self->headerBytes > kMaxHeaderBytes) return 0;
    const std::string_view line(bytes, count);
    if (line.starts_with("HTTP/")) {
      self->response.headers.clear();  // those of a redirect
    } else if (const std::size_t colon = line.find(':'); colon != line.npos) {
      // Splits at the first colon, so an address as value stays whole; `Trim` drops the line's
      // ending. A repeated name keeps its last value.
      self->response.headers[ToLowerAscii(line.substr(0, colon))] = Trim(line.substr(colon + 1));
    }
    return count;
  }

  const HttpRequest& request;
  HttpCall::Status& status;
  HttpResponse response;
  std::size_t headerBytes = 0;
  Owned<curl_slist, curl_slist_free_all> headers;
  Owned<curl_mime, curl_mime_free> parts;
  // Declared last, so destroyed first, before the headers and parts it refers to.
  Owned<CURL, curl_easy_cleanup> easy{curl_easy_init()};
};

}  // namespace

HttpResponse Transfer(const HttpRequest& request, HttpCall::Status& status) {
  // A function static, so that workers arriving together still initialise libcurl once.
  [[maybe_unused]] static const CURLcode kStarted = curl_global_init(CURL_GLOBAL_DEFAULT);
  return Exchange(request, status).Run();
}

}  // namespace df
