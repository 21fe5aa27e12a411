/*
 * Sends requests through the peer's workers and completes their calls on the main thread. `Send`
 * picks a lane, a worker runs `Transfer` into a shared response, and the completion moves that
 * response into the call. The traffic record is used on the main thread only; the worker gets just
 * the request, the status and the response.
 */
#include "platform/http/http.h"

#include <cctype>

#include "platform/core/peer.h"
#include "platform/core/strings.h"
#include "platform/core/workers.h"
#include "platform/http/transfer.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

/// Requests take at most this many workers, so that silent servers can never hold up a save.
constexpr int kLanes = 8;

struct Traffic {
  Traffic() {
    // Aborts what is under way; through `closing`, abortable requests sent afterwards start out
    // aborted.
    FrameLoop::Closing().Add([this] {
      closing = true;
      for (const auto& status : abortable) status->aborted = true;
    });
  }

  // Requests per lane that are sent but not yet completed.
  std::array<int, kLanes> queued{};
  std::vector<std::shared_ptr<HttpCall::Status>> abortable;
  bool closing = false;
};

PeerLocal<Traffic> traffic;

}  // namespace

HttpRequest HttpRequest::Get(std::string url) { return {.url = std::move(url)}; }
HttpRequest HttpRequest::Head(std::string url) { return {.method = Method::head, .url = std::move(url)}; }

HttpRequest HttpRequest::PostForm(std::string url, std::vector<HttpField> form) {
  return {.method = Method::post, .url = std::move(url), .form = std::move(form)};
}

HttpRequest HttpRequest::PostJson(std::string url, std::string body) {
  HttpRequest request{.method = Method::post, .url = std::move(url), .body = std::move(body)};
  // Without it, libcurl would label the body as a URL-encoded form.
  request.headers["Content-Type"] = "application/json";
  return request;
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  const auto found = headers.find(ToLowerAscii(name));
  return found == headers.end() ? std::nullopt : std::optional(found->second);
}

HttpCall Http::Send(HttpRequest request) {
  const HttpCall call;
  if (!request.mustFinish) {
    call.status->aborted = traffic->closing;
    traffic->abortable.push_back(call.status);
  }
  // The least loaded lane, the first one on a tie. With one request in each of the eight, a ninth
  // goes to lane 0 and waits its turn there.
  const auto lane = std::ranges::min_element(traffic->queued) - traffic->queued.begin();
  ++traffic->queued[lane];

  // Starts as a failure, so that if `Transfer` throws, the completion does not deliver a response
  // that looks successful.
  const auto response = std::make_shared<HttpResponse>(HttpResponse{.error = "The request failed"});
  auto work = [request = std::move(request), status = call.status, response] {
    *response = Transfer(request, *status);
  };
  auto done = [call, response, lane] {
    --traffic->queued[lane];
    std::erase(traffic->abortable, call.status);
    call.Complete(std::move(*response));
  };
  Workers::Run(std::move(work), std::move(done), fmt::format("http {}", lane));
  return call;
}

std::string Http::Escape(std::string_view text) {
  std::string escaped;
  // Unsigned, as `isalnum` is undefined for negative values. UTF-8 is escaped byte by byte: "é"
  // becomes "%C3%A9".
  for (const unsigned char letter : text) {
    const bool plain = (letter < 128 && std::isalnum(letter)) || std::string_view("-._~").find(letter) != text.npos;
    escaped += plain ? std::string(1, letter) : fmt::format("%{:02X}", letter);
  }
  return escaped;
}

}  // namespace df
