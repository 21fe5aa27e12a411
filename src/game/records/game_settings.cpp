/*
 * Ties JSON keys to the members of the settings and checks the values that were read. The Validate
 * methods look at the filled members as well as the source, so they have to run after the fields
 * are read. One services address can stand in for the separate ones: GameSettings::Validate trims
 * it, and Addresses::FillFrom builds from it each address that was left empty. The trimming has to
 * come first, because FillFrom appends its paths as they are.
 */
#include "game/records/game_settings.h"

namespace df {
namespace {

constexpr int kMostPlayers = 4000;
constexpr std::size_t kTimeServices = 3;

// An empty address passes, since FillFrom may still supply one. The comparison is case-sensitive,
// so a scheme in capitals fails.
void RequireScheme(const DataReader& address) {
  const std::string& url = address.String();
  if (!url.empty() && !url.starts_with("http://") && !url.starts_with("https://"))
    address.Fail("an address begins with http:// or https://");
}

}  // namespace

PeerLocal<GameSettings> GameSettings::Current;

void GameSettings::Server::Describe(Type<Server>& type) {
  type.Field("name", &Server::name);
  type.Field("listen", &Server::listen);
  type.Field("port", &Server::port);
  type.Field("maxPlayers", &Server::maxPlayers);
  type.Field("backupPeriod", &Server::backupPeriod);
}

void GameSettings::Server::Validate(const DataReader& source) const {
  // An absent key is not checked, so the default stands even outside the range: maxPlayers starts
  // at 0, although a given value must be from 1 to 4000.
  if (source.Has("maxPlayers")) source["maxPlayers"].Int(1, kMostPlayers);
  // Negated instead of written as "< 1", so that a value that is not a number fails too.
  if (source.Has("backupPeriod") && !(source["backupPeriod"].Number() >= 1)) source["backupPeriod"].Fail("at least 1");
}

void GameSettings::Addresses::Describe(Type<Addresses>& type) {
  type.Field("serverList", &Addresses::serverList);
  type.Field("content", &Addresses::content);
  type.Field("cloud", &Addresses::cloud);
  type.Field("time", &Addresses::time);
  type.Field("version", &Addresses::version);
  type.Field("changelog", &Addresses::changelog);
  type.Field("news", &Addresses::news);
  type.Field("privacyPolicy", &Addresses::privacyPolicy);
}

void GameSettings::Addresses::Validate(const DataReader& source) const {
  // Counts the filled member, which starts empty, so leaving out the list fails as well. Three
  // empty strings are enough to pass.
  if (time.size() != kTimeServices) source.Fail("there are three time services");
  for (const Json::Member& member : source.Members()) {
    const DataReader value = source[member];
    if (member.value.IsString()) RequireScheme(value);
    for (std::size_t i = 0; member.value.IsArray() && i < value.Size(); ++i) RequireScheme(value[i]);
  }
}

void GameSettings::Addresses::FillFrom(const std::string& services) {
  const auto fill = [&services](std::string& address, const char* path) {
    // An address that is already set wins; without services the empty ones stay empty.
    if (address.empty() && !services.empty()) address = services + path;
  };
  fill(serverList, "");
  fill(content, "/content");
  fill(cloud, "");
  for (std::string& service : time) fill(service, "");
  fill(version, "/sheets/version");
  fill(changelog, "/sheets/changelog");
  fill(news, "/sheets/news");
  fill(privacyPolicy, "/privacy");
}

void GameSettings::LogMail::Describe(Type<LogMail>& type) {
  type.Field("host", &LogMail::host);
  type.Field("port", &LogMail::port);
  type.Field("yourEmail", &LogMail::yourEmail);
  type.Field("yourEmailPassword", &LogMail::yourEmailPassword);
  type.Field("toEmail", &LogMail::toEmail);
  type.Field("trustedCertificate", &LogMail::trustedCertificate);
}

// Not const, because it also trims services: a value ending in "//" loses both slashes, and
// "/content" then follows with exactly one.
void GameSettings::Validate(const DataReader& source) {
  if (source.Has("services")) RequireScheme(source["services"]);
  while (services.ends_with('/')) services.pop_back();
}

void GameSettings::Describe(Type<GameSettings>& type) {
  type.Field("services", &GameSettings::services);
  type.Field("addresses", &GameSettings::addresses);
  type.Field("requestTimeout", &GameSettings::requestTimeout);
  type.Field("listKey", &GameSettings::listKey);
  type.Field("pushApiKey", &GameSettings::pushApiKey);
  type.Field("logMail", &GameSettings::logMail);
  type.Field("device", &GameSettings::device);
  type.Field("server", &GameSettings::server);
  type.Field("errorReports", &GameSettings::errorReports);
  type.Field("metrics", &GameSettings::metrics);
  type.Field("harness", &GameSettings::harness);
}

}  // namespace df
