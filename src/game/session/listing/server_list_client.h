#pragma once

#include <vector>

#include "game/session/listing/server_list_entry.h"
#include "platform/ui/pointer_handler.h"

namespace df {

class Label;
class Picture;
struct HttpResponse;

/// Passes on a click on a row of the server browser.
class ServerClick final : public PointerHandler {
 public:
  void OnPointerClick(const Finger&) override { onClick(); }

  Event<> onClick;
};

/// A row of the server browser.
class ListEntry final : public Component {
 public:
  static void Describe(Type<ListEntry>& type);

  Ref<Label> titleText;
  Ref<Label> playersText;
  Ref<Label> latencyText;
  Ref<Label> addressText;
  Ref<ServerClick> serverClick;
  Ref<Picture> selectImage;
};

/// The server browser, in the main menu's scene: it keeps the hub's rows filled from the list service, pings each
/// server, and joins the chosen one.
class ServerListClient final : public Component {
 public:
  static void Describe(Type<ServerListClient>& type);

 private:
  void OnWake() override;
  void OnStart() override;
  void OnDestroy() override;
  void SetBusy(bool busy);

  void RefreshListRepeat() { RefreshList(false); }
  void RefreshListManual();
  void RefreshList(bool manual);
  Routine RefreshServerList(bool manual);
  void TakeReply(const HttpResponse& response);
  void BalanceListElements(int amount, Object& container) const;
  void UpdateListElements();
  void SelectServer(const ListEntry* row) const;
  static Routine PingServer(std::string address, std::uint16_t port, Ref<Label> text);
  void JoinServer();

  bool refreshOnStart = true;
  bool refreshOnStartPort = true;
  int refreshInterval = 10;
  float manualRefreshDelay = 5;

  std::string masterServerUrl;
  std::string communicationKey;
  Ref<Object> ListElementContainer;
  std::vector<ServerListEntry> listServerListEntries;
  bool isBusy = false;
  double nextRefresh = 0;
};

}  // namespace df
