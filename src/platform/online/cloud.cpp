/*
 * Builds the HTTP requests for the player's account and for the game's online application, all
 * below one configured base address. Account calls go through AskAsPlayer, which adds the device's
 * id as a bearer token; the Cloud calls go without it. The two meet in the access code, which an
 * account call requests and Cloud::SignIn then sends.
 */
#include "platform/online/cloud.h"

#include "platform/core/peer.h"
#include "platform/device/device.h"
#include "platform/online/online.h"

namespace df {
namespace {

PeerLocal<bool> signedIn{false};

std::string Url(const std::string& path) { return Online::Settings().cloudUrl + path; }

HttpCall AskAsPlayer(HttpRequest request) {
  request.headers["Authorization"] = "Bearer " + Device::UniqueId();
  return Online::Ask(std::move(request));
}

}  // namespace

HttpCall GameServices::SignIn() {
  const HttpCall call = AskAsPlayer(HttpRequest::PostForm(Url("/games/sign-in"), {}));
  // Follows the latest response: a refused sign-in after a successful one clears the flag again.
  call.Then(nullptr, [](const HttpResponse& response) { signedIn = response.Ok(); });
  return call;
}

bool GameServices::IsInitialized() { return signedIn; }

HttpCall GameServices::RequestAccessCode() { return AskAsPlayer(HttpRequest::PostForm(Url("/games/access-code"), {})); }

HttpCall GameServices::ReadSavedGame(const std::string& name) {
  return AskAsPlayer(HttpRequest::Get(Url("/games/saves/" + name)));
}

HttpCall GameServices::WriteSavedGame(const std::string& name, std::string bytes) {
  HttpRequest request = HttpRequest::PostJson(Url("/games/saves/" + name), std::move(bytes));
  request.mustFinish = true;
  return AskAsPlayer(std::move(request));
}

HttpCall Cloud::CheckDependencies() { return Online::Ask(HttpRequest::Get(Url("/cloud/status"))); }

HttpCall Cloud::SignIn(const std::string& accessCode) {
  // The code travels as a form field and is all that tells who signs in here.
  return Online::Ask(HttpRequest::PostForm(Url("/cloud/sign-in"), {{"code", accessCode}}));
}

HttpCall Cloud::ReadNode(const std::string& node) {
  return Online::Ask(HttpRequest::Get(Url("/cloud/database/" + node)));
}

}  // namespace df
