#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/config_xml_data.h"
#include "engine/component.h"
#include "engine/http_client.h"
#include "engine/routine.h"
#include "engine/services.h"

// The local and the remote configuration, and the service status the login's configuration check acts
// on. Lives on the object tagged "Manager".
//
// ServiceStatus after a download: 0 open and 1 maintenance (as the remote copy says), 2 this client is
// older than the current version, 3 this client is newer, 4 the remote copy could not be had (three
// failed requests, or a response that is no configuration record). Other values stay as sent.
class ConfigManager : public eng::Component, public eng::Service<ConfigManager, "Manager"> {
 public:
  using ConfigXmlData = ::ConfigXmlData;

  static constexpr std::string_view ConfigFileName = "game_status";
  static constexpr int kMaxAttempts = 3;
  static constexpr float kRetryWaitSeconds = 2.0f;

  // Loads the local copy.
  void Awake() override;

  // Loads the local copy if it is not loaded yet. A missing or unreadable resource "game_status" is a
  // packaging error: it is logged and false is returned (mLocalData stays empty).
  bool LoadFromFile();
  // "<CdnUrl>/Status/Android_game_status.xml" (the same address on every platform).
  std::string GetConfigNameURL() const;

  // Starts the download routine as a task of this component; _callback runs once when it ends. A new
  // call abandons a download still running (its callback is not run) and starts again.
  void StartLoadCDN(std::function<void()> _callback);
  bool IsLoadingCDN() const;

  // The status decided from a parsed remote record and the local game version, and whether the
  // callback waits one frame (true) or runs at once (false).
  struct StatusDecision {
    std::int32_t status;
    bool waitOneFrame;
  };
  static StatusDecision DecideServiceStatus(std::int32_t localGameVersion, const ConfigXmlData& remote);

  // The HTTP client the download uses: the application's (eng::Http::Get()) unless one is set.
  void SetHttpClient(eng::HttpClient* client) { m_http = client; }

  std::optional<ConfigXmlData> mLocalData;
  ConfigXmlData mCDNData;

 private:
  eng::Routine LoadFromCDN(std::function<void()> callback);
  eng::HttpClient& Http() const;

  eng::HttpClient* m_http = nullptr;
  eng::RoutineId m_cdnRoutine = 0;
};
