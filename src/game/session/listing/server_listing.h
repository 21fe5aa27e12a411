#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace df {

class HttpCall;
struct HttpField;

/// The session's entry in the server list, beside its `NetworkManagerCustom`. One request is in flight at a time, and
/// one asked for meanwhile is dropped. A single-player host sends nothing, nor does a server without a list's address.
class ServerListing final : public Component {
 public:
  static inline PeerLocal<Ref<ServerListing>> Instance;

  static void Describe(Type<ServerListing>& type);

  void AddServerToListServer();
  void UpdateServerInListServer();
  void RemoveServerFromListServer();

  bool IsBusy() const { return listServerIsBusy; }

 private:
  struct ServerListInfo {
    std::string name;
    int port = 0;
    int players = 0;
    int capacity = 0;
    std::string extras;
  };

  void OnWake() override;
  void GenerateGuid();
  bool MayBegin(std::string_view deed) const;
  void PopulateCachedServerInfo();
  std::vector<HttpField> Details(bool withPort) const;
  HttpCall Send(const char* path, std::vector<HttpField> details);
  Routine RegisterServerInternal();
  Routine UpdateServerInternal(bool skipRegisteredCheck);
  Routine DeregisterServerInternal();

  bool RetryRegistrationAsUpdateOnFail = true;
  bool RetryUpdateAsRegistrationOnFail = false;
  bool UpdateServerPeriodically = true;
  int UpdateServerPeriod = 5;  // minutes

  std::string ServerGuid;
  ServerListInfo CachedServerInfo;
  bool listServerIsBusy = false;
  bool listServerRegistered = false;
};

}  // namespace df
