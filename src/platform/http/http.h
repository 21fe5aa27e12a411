#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/pending.h"

namespace df {

struct HttpField {
  std::string name;
  std::string value;

  /// A field with a file name is a file, and `value` holds its bytes.
  std::string fileName;
  std::string contentType;
};

struct HttpRequest {
  enum class Method { get, head, post };

  static HttpRequest Get(std::string url);
  static HttpRequest Head(std::string url);

  /// URL-encoded, or multipart if any field is a file.
  static HttpRequest PostForm(std::string url, std::vector<HttpField> form);
  static HttpRequest PostJson(std::string url, std::string body);

  Method method = Method::get;
  std::string url;  ///< "http://..." or "https://..."
  std::map<std::string, std::string> headers;
  std::vector<HttpField> form;
  std::string body;  ///< posted as it is when there is no form

  float timeout = 20;  ///< wall-clock seconds for all of it; it also ends after 20 s in which nothing arrives
  std::size_t maxResponseSize = 4 << 20;

  /// The peer's closing waits for it, within its time-out, instead of aborting it.
  bool mustFinish = false;
};

struct HttpResponse {
  /// An answer arrived whole, with a status of success.
  bool Ok() const { return error.empty(); }

  /// The name's case does not matter.
  std::optional<std::string> Header(std::string_view name) const;

  int status = 0;  ///< 0 when no whole answer came
  std::string body;
  std::string error;  ///< "HTTP 404" or the network's reason; it never holds the address, which may hold a token
  std::map<std::string, std::string> headers;  ///< names in lower case
};

/// A request on its way. `co_await` it or use `Then`; it always completes, on the main thread.
class HttpCall : public Pending<HttpResponse> {
 public:
  /// What the main thread shares with the worker.
  struct Status {
    std::atomic<float> progress = 0;
    std::atomic<bool> aborted = false;
  };

  /// How much of the answer has arrived, in [0, 1].
  float Progress() const { return Done() ? 1 : status->progress.load(); }

 private:
  friend class Http;

  std::shared_ptr<Status> status = std::make_shared<Status>();
};

/// The HTTP client. It follows a few redirects, unpacks compressed answers, and uses no proxy for loopback addresses.
class Http {
 public:
  static HttpCall Send(HttpRequest request);

  /// Percent-encodes a text for use in an address or a form.
  static std::string Escape(std::string_view text);
};

}  // namespace df
