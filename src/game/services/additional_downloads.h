#pragma once

#include <memory>
#include <string>

#include "platform/scene/component.h"
#include "platform/storage/archive.h"

namespace df {

class AdditionalDownloadsPopup;
class Popup;
class Texture;
struct NavData;

/// A client's launch. It brings the outside services up one after another, going on past any that fail, and then sees
/// to the two things that come from the content server: the map's picture and its navigation data. The menu asks it
/// again for whatever is still missing.
class AdditionalDownloads final : public Component {
 public:
  enum class DownloadMode { Singleplayer, MultiPlayer, Both };
  enum DownloadFlags { None = 1, Minimap = 2, Navmesh = 4 };

  static inline PeerLocal<Ref<AdditionalDownloads>> Instance;

  /// The last check has finished.
  static inline PeerLocal<bool> done{false};

  // Null until they have been downloaded and opened.
  static inline PeerLocal<std::shared_ptr<Texture>> minimapImg;
  static inline PeerLocal<std::shared_ptr<const NavData>> russiaNBData;

  static void Describe(Type<AdditionalDownloads>& type);

  /// Offers what that way of playing lacks.
  void DownloadPopup(DownloadMode mode);

  void ClearMinimap();
  void ClearAllCache();

 private:
  static constexpr int kVersionNotRead = -2;

  void OnWake() override;
  void OnStart() override;

  Routine OpenGameCheck();
  void EnablePopup();
  Routine MediationInit();
  Routine TimeInit();
  Routine FirebaseInitialize();
  Routine GameServicesInitialize();
  Routine FirebaseAuth();
  Routine RealtimeDatabaseInit();
  Routine CloadSaveInit();
  Routine EndStep(const char* step, bool passed, const char* failureText);
  void Application_logMessageReceived(const LogEntry& entry);

  // additional_downloads_content.cpp
  Routine CheckDownloads(DownloadMode mode);
  Routine CheckMinimap();
  Routine CheckSurface();
  Routine GetContentLength(std::string url);
  void AskToDownload(DownloadMode mode);
  void StartDownload();
  void CancelDownload() { DownloadDone(); }
  Routine DownloadCor();
  Routine DownloadMinimap();
  Routine DownloadSurface();
  Routine OpenSurface();
  void DownloadDone();
  Routine DisableLoadPopup();

  template <class Transfer>
  Routine ShowProgress(Transfer transfer);

  Ref<Popup> popup;
  Ref<AdditionalDownloadsPopup> popupControl;
  bool isOpenGameCheck = false;  // the check belongs to the launch, not to the menu
  bool isMediationInited = false;
  int curCounts = 0;  // attempts to get the time
  int maxCounts = 3;
  int stepsDone = 0;

  bool checking = false;
  bool disableCorRun = false;
  RoutineHandle checkDownloads;
  int needToDownload = 0;
  int downloaded = 0;
  std::int64_t totalSizeDownloads = 0;
  std::string anyError;
  int minimapVersion = kVersionNotRead;
  bool minimapLoadDone = false;  // in this check
  ArchiveHash surfaceHash;
};

}  // namespace df
