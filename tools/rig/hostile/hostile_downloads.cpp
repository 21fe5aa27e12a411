#include <httplib.h>

#include <chrono>
#include <thread>

#include "driver/screen_driver.h"
#include "game/records/game_settings.h"
#include "game/services/additional_downloads.h"
#include "game/services/cloud/time_util.h"
#include "game/services/menu/changelog.h"
#include "game/services/shop/in_app_manager.h"
#include "game/services/start_scene.h"
#include "platform/core/content.h"
#include "platform/model/image.h"
#include "platform/navigation/nav_data.h"
#include "platform/scene/scene.h"
#include "platform/storage/archive.h"
#include "platform/storage/user_folder.h"
#include "platform/ui/screen_graph.h"
#include "rig/hostile/hostile.h"
#include "testbed/test_bed.h"

namespace df::hostile {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMostLaunchSteps = 300;
constexpr double kSlowestFrameSeconds = 10;

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xffffffff;
  for (const char byte : bytes) {
    crc ^= static_cast<std::uint8_t>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xedb88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

/// A small picture whose header claims to be enormous, with its checksum put right.
std::string HugePng() {
  std::string png = Image(2, 2).EncodePng();
  constexpr std::size_t kHeader = 12;  // signature, length of the first chunk
  PutBigEndian(png, kHeader + 4, 1 << 20);
  PutBigEndian(png, kHeader + 8, 1 << 20);
  PutBigEndian(png, kHeader + 17, Crc32(std::string_view(png).substr(kHeader, 17)));
  return png;
}

/// What the services answer in one round: every download damaged in its own way.
class DamagedServices {
 public:
  explicit DamagedServices(HostileSource& source) : source(source) {
    navmesh = Archive{{{"navmesh-surface", NavData().Encode()}}}.Encode();
    pictures = Archive{{{"skin", Image(2, 2).EncodePng()}}}.Encode();
    Serve("/content/map_2048.ini", Damaged("version: 7"));
    Serve("/content/map_2048.png", source.Chance() ? HugePng() : Damaged(Image(2, 2).EncodePng(), true));
    ServeArchive("navmesh-surface", navmesh);
    ServeArchive("shopbundles", pictures);
    for (const char* path : {"/sheets/changelog", "/sheets/news"}) Serve(path, Sheet());
    for (const char* path : {"/api/Time/current/zone", "/api/ip", "/api/json/utc/now"}) Serve(path, Time());
    http.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      const auto found = answers.find(request.path);
      if (found == answers.end()) return void(response.status = 404);
      response.set_content(found->second, "application/octet-stream");
    });
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::yield();
  }

  ~DamagedServices() {
    http.stop();
    thread.join();
  }

  std::string Url() const { return fmt::format("http://127.0.0.1:{}", port); }

  std::map<std::string, std::string> answers;

 private:
  void Serve(const std::string& path, std::string body) { answers[path] = std::move(body); }

  /// Either the manifest or the archive is wrong, or the archive is sound but holds nonsense.
  void ServeArchive(const std::string& name, const std::string& archive) {
    const std::string path = "/content/" + name;
    switch (source.Roll(3)) {
      case 0:
        Serve(path, Damaged(archive, true));
        Serve(path + ".manifest", Archive::Manifest(name, archive));
        break;
      case 1:
        Serve(path, archive);
        Serve(path + ".manifest", Damaged(Archive::Manifest(name, archive)));
        break;
      default: {
        const Bytes noise = source.Garbage(3000);
        const std::string nonsense = Archive{{{name, std::string(noise.begin(), noise.end())}}}.Encode();
        Serve(path, nonsense);
        Serve(path + ".manifest", Archive::Manifest(name, nonsense));
      }
    }
  }

  /// Cut off, noise, nothing or far too much; `whole` keeps what would still be whole.
  std::string Damaged(const std::string& good, bool whole = false) {
    switch (source.Roll(4)) {
      case 0: return good.substr(0, source.Roll(static_cast<int>(good.size()) / 2 + 1));
      case 1: return whole ? std::string() : good + std::string(5000, '\xff');
      case 2: return std::string(static_cast<std::size_t>(source.Roll(3'000'000)), '\0');
      default: {
        const Bytes noise = source.Garbage(10'000);
        return {noise.begin(), noise.end()};
      }
    }
  }

  std::string Sheet() {
    switch (source.Roll(4)) {
      case 0: return std::string(static_cast<std::size_t>(source.Roll(400'000)), ',');
      case 1: return std::string(static_cast<std::size_t>(source.Roll(400'000)), '\r');
      case 2: {
        std::string rows;
        for (int row = source.Roll(2000); row > 0; --row) rows += fmt::format("{},{},\"{}\r", row, source.Text(), row);
        return rows;
      }
      default: {
        const Bytes noise = source.Garbage(20'000);
        return {noise.begin(), noise.end()};
      }
    }
  }

  std::string Time() {
    switch (source.Roll(5)) {
      case 0: return std::string(static_cast<std::size_t>(source.Roll(200'000)), '[');
      case 1: return R"({"dateTime": {"utc_datetime": [1, 2]}, "currentDateTime": 17})";
      case 2:
        return fmt::format(R"({{"dateTime": "{0}", "utc_datetime": "{0}", "currentDateTime": "{0}"}})",
                           source.OneIn(2) ? "2031-02-30T10:00Z" : "2031-01-01T25:61Z");
      case 3: return "{\"dateTime\": \"" + std::string(100'000, '9') + "\"}";
      default: {
        const Bytes noise = source.Garbage(2000);
        return {noise.begin(), noise.end()};
      }
    }
  }

  HostileSource& source;
  std::string navmesh;
  std::string pictures;
  httplib::Server http;
  int port = 0;
  std::thread thread;
};

class DownloadsRound {
 public:
  DownloadsRound(int rounds, std::uint64_t seed) : rounds(rounds), source(seed) {}

  Findings Run() {
    int menus = 0;
    for (int round = 0; round < rounds; ++round) menus += Launch(round);
    findings.counts["launches"] = rounds;
    findings.counts["menus_reached"] = menus;
    findings.counts["slowest_frame_s"] = std::round(slowest * 1000) / 1000;
    return std::move(findings);
  }

 private:
  /// A fresh client on damaged services: it must reach the menu and keep none of what it was sent.
  bool Launch(int round) {
    const DamagedServices services(source);
    TestBed bed(source.random.Bits());
    BedPeer& client = bed.AddPeer("client");
    const Peer::Scope scope = client.Enter();
    ScreenDriver screen(bed, client);
    UserFolder::Open(bed.Folder().Path() / "client");
    auto settings = FromJson<GameSettings>(Content::ReadJson("settings.json"), "settings.json");
    settings.services = services.Url();
    settings.requestTimeout = 20;
    StartScene::Launch(StartScene::Role::client, settings);

    const auto step = [&](double seconds) {
      const auto start = Clock::now();
      bed.Run(seconds);
      slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - start).count());
    };
    for (int i = 0; i < kMostLaunchSteps && ScreenGraph::Current() != "MainMenu"; ++i) {
      screen.Shows("Yes") ? screen.Tap("Yes") : step(0.2);
    }
    const bool reached = ScreenGraph::Current() == "MainMenu";
    if (!reached) findings.Fault(fmt::format("round {}: the launch never reached the menu", round));
    if (reached) {
      for (const Ref<Changelog>& changelog : Scenes::FindComponents<Changelog>()) changelog->ShowChangelogPopup();
      step(3);
      if (InAppManager::Instance) InAppManager::Instance->OpenShop();
      step(3);
    }

    if (AdditionalDownloads::russiaNBData)
      findings.Fault(fmt::format("round {}: a damaged navigation was kept", round));
    if (AdditionalDownloads::minimapImg) findings.Fault(fmt::format("round {}: a damaged map picture was kept", round));
    if (TimeUtil::isInitialized) findings.Fault(fmt::format("round {}: a damaged time was believed", round));
    if (slowest > kSlowestFrameSeconds) findings.Fault(fmt::format("round {}: a frame took {:.1f} s", round, slowest));
    for (const LogEntry& entry : client.Logged()) {
      if (entry.level == LogLevel::exception) findings.Fault(fmt::format("round {}: {}", round, entry.text));
    }
    StartScene::Quit();
    return reached;
  }

  int rounds;
  HostileSource source;
  Findings findings;
  double slowest = 0;
};

}  // namespace

Findings RunDownloads(int rounds, std::uint64_t seed) { return DownloadsRound(rounds, seed).Run(); }

}  // namespace df::hostile
