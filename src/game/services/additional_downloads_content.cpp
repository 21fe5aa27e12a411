/*
 * Finds out which content is out of date, asks the player, then fetches and opens it. The checks
 * set bits in needToDownload or downloaded. If nothing is needed, CheckDownloads goes straight to
 * DownloadDone; otherwise the player's answer leads there, with or without a download first.
 * DisableLoadPopup then marks the modes that are complete, opens the content and closes the popup.
 * A failed check or download leaves its text in anyError, which is shown at that point, and
 * `checking` keeps a second check from starting until the popup has closed.
 */
#include "game/interface/menu/menu_popups.h"
#include "game/records/game_settings.h"
#include "game/services/additional_downloads.h"
#include "game/services/simple_save_load.h"
#include "platform/core/strings.h"
#include "platform/core/workers.h"
#include "platform/device/device.h"
#include "platform/localization/localization.h"
#include "platform/navigation/nav_data.h"
#include "platform/net/network.h"
#include "platform/online/download_cache.h"
#include "platform/online/online.h"
#include "platform/render/texture.h"
#include "platform/storage/preferences.h"
#include "platform/ui/popup.h"
#include "platform/ui/screen_graph.h"

namespace df {
namespace {

constexpr const char* kMinimapVersion = "map_2048.ini";
constexpr const char* kMinimap = "map_2048.png";
constexpr const char* kManifest = "navmesh-surface.manifest";
constexpr const char* kSurface = "navmesh-surface";
constexpr double kErrorTime = 2;
constexpr double kDoneTime = 1;

const std::string& BaseUrl() { return GameSettings::Current->addresses.content; }
std::string UrlOf(const char* name) { return BaseUrl() + "/" + name; }
double ConvertBytesToMegabytes(std::int64_t bytes) { return static_cast<float>(bytes) / 1024 / 1024; }

std::string ModeText(AdditionalDownloads::DownloadMode mode) {
  // The keys must stand in the order of DownloadMode, whose value is the index.
  constexpr std::array kKeys{"UI/DownloadPopup/SinglePlayerMode", "UI/DownloadPopup/MultiplayerMode",
                             "UI/DownloadPopup/BothModes"};
  return Localization::Get(kKeys.at(static_cast<int>(mode)));
}

std::string ConnectionText() {
  // Indexed by the numeric value of reachability, so the order of the keys matters here as well.
  constexpr std::array kKeys{"UI/DownloadPopup/NoInternetDesc", "UI/DownloadPopup/NetworkDesc",
                             "UI/DownloadPopup/WifiDesc"};
  return Localization::Get(kKeys.at(static_cast<int>(Device::Settings().reachability)));
}

}  // namespace

// Takes any transfer that has Done and Progress, here HTTP calls and downloads. It returns once
// the transfer has ended, whether well or badly, so callers can read Value straight after and must
// look for the error themselves.
template <class Transfer>
Routine AdditionalDownloads::ShowProgress(Transfer transfer) {
  while (!transfer.Done()) {
    popupControl->SetProgress(transfer.Progress());
    co_await NextFrame();
  }
}

void AdditionalDownloads::DownloadPopup(DownloadMode mode) {
  // A request during a running check is dropped, because both would share the masks, the error
  // text and the popup.
  if (Network::IsServer() || checking) return;
  // Keeps DisableLoadPopup from sending StartScreenDone, which belongs to the launch alone.
  isOpenGameCheck = false;
  if (Device::IsOnline()) {
    checkDownloads = StartRoutine(CheckDownloads(mode));
    return;
  }
  Popup::Fetch("InfoPopup")
      ->SetLabels({Localization::Get("UI/DownloadPopup/Header"), ModeText(mode),
                   Localization::Get("UI/DownloadPopup/ConnectToInternet")})
      .Show();
}

void AdditionalDownloads::ClearMinimap() { ImageCache::Remove(kMinimap); }
void AdditionalDownloads::ClearAllCache() {
  ArchiveCache::Clear();
  // Single player needs the archive that was just removed, so its mark goes as well.
  SimpleSaveLoad::Instance->SaveSingleplayerLoaded(false);
}

Routine AdditionalDownloads::CheckDownloads(DownloadMode mode) {
  // Tests and sets the flag in one step. It stays set through the question and the download, until
  // DisableLoadPopup clears it.
  if (std::exchange(checking, true)) co_return;
  anyError.clear();
  done = minimapLoadDone = false;
  totalSizeDownloads = 0;
  // None is 1 rather than 0, so both masks start with that bit set. Needing the minimap gives 1 |
  // 2 = 3 and needing both gives 7; a mask still equal to None has gained nothing.
  needToDownload = downloaded = None;
  EnablePopup();

  co_await CheckMinimap();
  // The navigation data serves single player only.
  if (mode != DownloadMode::MultiPlayer) co_await CheckSurface();
  // A check that failed sets no bit, so when nothing else is needed its error goes directly to
  // DownloadDone.
  needToDownload == None ? DownloadDone() : AskToDownload(mode);
}

Routine AdditionalDownloads::CheckMinimap() {
  popupControl->SetText("Minimap loading hash...");
  const HttpCall call = Online::Ask(HttpRequest::Get(UrlOf(kMinimapVersion)));
  co_await ShowProgress(call);
  if (!call.Value().Ok()) {
    anyError = "Minimap loading hash error: " + call.Value().error;
    co_return;
  }

  popupControl->SetText("Minimap checking hash...");
  const std::vector<std::string> fields = Split(call.Value().body, ':');
  // The version is the field after the first colon: "version: 7" splits into "version" and " 7",
  // and trimming leaves 7. A body without a colon has one field and counts as a parse error.
  const std::optional<int> version = fields.size() > 1 ? ParseInt(Trim(fields[1])) : std::nullopt;
  if (!version) {
    anyError = "Minimap parse hash error: ";
    co_return;
  }
  minimapVersion = *version;
  // With no version stored, -1 is compared, so version 7 on the server counts as new.
  if (minimapVersion == Preferences::GetInt("MinimapVersion", -1)) {
    downloaded |= Minimap;
    co_return;
  }

  // Both modes use the minimap. Their marks are withdrawn now, before the question, so that
  // declining the download leaves neither marked as loaded.
  SimpleSaveLoad::Instance->SaveSingleplayerLoaded(false);
  SimpleSaveLoad::Instance->SaveMultiplayerLoaded(false);
  needToDownload |= Minimap;
  // The cached picture is looked up by file name with no version, so the old one has to go for the
  // later load to fetch the new one.
  ClearMinimap();
  co_await GetContentLength(UrlOf(kMinimap));
}

Routine AdditionalDownloads::CheckSurface() {
  popupControl->SetText("Singleplayer loading hash...");
  const HttpCall call = Online::Ask(HttpRequest::Get(UrlOf(kManifest)));
  co_await ShowProgress(call);
  if (!call.Value().Ok()) {
    anyError = "Singleplayer loading hash error: " + call.Value().error;
    co_return;
  }

  popupControl->SetText("Singleplayer checking hash...");
  surfaceHash = ArchiveHash::FromManifest(call.Value().body);
  if (!surfaceHash.IsValid()) {
    Log::Error("Hash is not valid");
    anyError = "Singleplayer data checking hash error";
    co_return;
  }
  // OpenSurface reads the hash back from the preferences, which also lets an offline launch find
  // the cached archive without a check.
  Preferences::SetString("surfaceHash", surfaceHash.Text());
  Preferences::Flush();

  popupControl->SetText("Checking cache...");
  if (ArchiveCache::Has(kSurface, surfaceHash)) {
    downloaded |= Navmesh;
    co_return;
  }
  SimpleSaveLoad::Instance->SaveSingleplayerLoaded(false);
  needToDownload |= Navmesh;
  co_await GetContentLength(UrlOf(kSurface));
}

// A HEAD request gets the size without the content. A failed request is only logged, and a
// missing, unreadable or negative length adds 0, so the total may be too low but the download can
// still go ahead.
Routine AdditionalDownloads::GetContentLength(std::string url) {
  const HttpCall call = Online::Ask(HttpRequest::Head(url));
  const HttpResponse response = co_await call;
  if (!response.Ok()) co_return Log::Error("error request [{0}, {1}]", url, response.error);
  totalSizeDownloads += std::max(0, ParseInt(response.Header("Content-Length").value_or("")).value_or(0));
}

void AdditionalDownloads::AskToDownload(DownloadMode mode) {
  // An unknown total leaves the line empty. Otherwise the number has at least two digits: 3145728
  // bytes are shown as "03 Mb".
  const std::string size = totalSizeDownloads == 0
                               ? ""
                               : fmt::format("{}{:02.0f} Mb", Localization::Get("UI/DownloadPopup/TotalSize"),
                                             ConvertBytesToMegabytes(totalSizeDownloads));
  Log::Message("{}", size);
  popupControl->SetText(Localization::Get("UI/DownloadPopup/Header"));
  Popup::Fetch("QuestionPopup")
      ->SetLabels({Localization::Get("UI/DownloadPopup/Header"), ModeText(mode), size, ConnectionText()})
      .SetCallbacks({[this] { StartDownload(); }, [this] { CancelDownload(); }})
      .Show();
}

void AdditionalDownloads::StartDownload() { StartRoutine(DownloadCor()); }

// The downloads run one after the other, and a failed minimap does not keep the surface from being
// tried. If both fail, the later error text replaces the earlier.
Routine AdditionalDownloads::DownloadCor() {
  if (needToDownload & Minimap) co_await DownloadMinimap();
  if (needToDownload & Navmesh) co_await DownloadSurface();
  DownloadDone();
}

Routine AdditionalDownloads::DownloadMinimap() {
  // DisableLoadPopup calls this again after a download. The flag makes that second call return at
  // once, also when the first one failed.
  if (std::exchange(minimapLoadDone, true)) co_return;
  popupControl->SetText("Minimap loading...");
  const Download<Image> download = ImageCache::Load(BaseUrl(), kMinimap);
  co_await ShowProgress(download);
  if (!download.Value().value) {
    anyError = "Minimap load error: " + download.Value().error;
    co_return;
  }
  minimapImg = Texture::FromImage(download.Value().value);
  popupControl->SetText("Minimap done");
  Log::Message("Minimap loaded");
  // After an offline launch no version has been read, and the stored one must stay as it is.
  if (minimapVersion != kVersionNotRead) SimpleSaveLoad::Instance->SaveMinimapVersion(minimapVersion);
  downloaded |= Minimap;
}

// Only brings the archive into the cache. OpenSurface loads it again from there and decodes it.
Routine AdditionalDownloads::DownloadSurface() {
  Log::Message("DownloadSurface");
  popupControl->SetText("Singleplayer data loading...");
  const Download<Archive> download = ArchiveCache::Load(BaseUrl(), kSurface, surfaceHash);
  co_await ShowProgress(download);
  if (!download.Value().value) {
    anyError = "Singleplayer data loading error: " + download.Value().error;
    co_return;
  }
  popupControl->SetText("Singleplayer data loaded");
  downloaded |= Navmesh;
}

Routine AdditionalDownloads::OpenSurface() {
  // Without a check in this run the member holds no hash, so the stored one is used.
  surfaceHash = ArchiveHash::Parse(Preferences::GetString("surfaceHash"));
  // The cache may have been emptied from outside the game.
  if (!ArchiveCache::Has(kSurface, surfaceHash)) co_return SimpleSaveLoad::Instance->SaveSingleplayerLoaded(false);
  popupControl->SetText("Singleplayer setup...");
  const Download<Archive> opening = ArchiveCache::Load(BaseUrl(), kSurface, surfaceHash);
  co_await opening;
  const std::shared_ptr<const Archive> archive = opening.Value().value;
  if (!archive) co_return;

  // Decoding runs on a worker to keep frames going. The lambda's copy of the pointer keeps the
  // archive alive meanwhile. An archive without the expected asset gives null.
  const auto decoding = Workers::Compute<std::shared_ptr<const NavData>>([archive] {
    const auto asset = archive->assets.find(kSurface);
    return asset == archive->assets.end() ? nullptr : NavData::Decode(asset->second, kSurface);
  });
  russiaNBData = co_await decoding;
  ArchiveCache::RemoveOtherVersions(kSurface, surfaceHash);
  popupControl->SetText("Singleplayer data done");
}

// The common end of the check, the download, a refusal and an offline launch. Removing the
// listener ends the launch log.
void AdditionalDownloads::DownloadDone() {
  if (!anyError.empty()) checkDownloads.Stop();
  StartRoutine(DisableLoadPopup());
  Log::Received().Remove(this);
}

Routine AdditionalDownloads::DisableLoadPopup() {
  // A second call while the popup is closing must not run the steps below twice.
  if (std::exchange(disableCorRun, true)) co_return;
  EnablePopup();
  popupControl->SetProgress(1);
  if (anyError.empty()) {
    // Single player needs both parts and multiplayer only the minimap: a mask of 7 marks both
    // modes, a mask of 3 multiplayer alone. After an error no mark is added, but earlier ones
    // stand.
    if ((downloaded & Minimap) && (downloaded & Navmesh)) SimpleSaveLoad::Instance->SaveSingleplayerLoaded(true);
    if (downloaded & Minimap) SimpleSaveLoad::Instance->SaveMultiplayerLoaded(true);
  } else {
    popupControl->SetText(anyError);
    Log::Error("{}", anyError);
    co_await Seconds(kErrorTime);
  }

  // Read from the preferences and not from the masks, so content from an earlier run is opened
  // too.
  const bool singlePlayer = Preferences::GetInt("singleplayerLoaded") == 1;
  if (singlePlayer || Preferences::GetInt("multiplayerLoaded") == 1) co_await DownloadMinimap();
  if (singlePlayer) co_await OpenSurface();

  popupControl->SetProgress(1);
  popupControl->SetText(Localization::Get("UI/DownloadData/Done"));
  co_await Seconds(kDoneTime);
  popup->Hide();
  UIDrawlerBlock::UnBlockDrawler();
  // Cleared last, so that DownloadPopup cannot start a new check while this one still uses the
  // popup.
  checking = disableCorRun = false;
  done = true;
  if (isOpenGameCheck) ScreenGraph::Send("StartScreenDone");
}

}  // namespace df
