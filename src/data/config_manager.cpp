/*
 * Loads the configuration shipped with the client, then downloads the remote copy and settles
 * which service status applies. The local record comes first because it supplies both the download
 * address and the version that the remote record is compared with. The download is a coroutine
 * that retries failed requests, parses the body, stores the result in mCDNData and then runs the
 * callback. Requests share a small heap record with the coroutine, so a late reply has somewhere
 * valid to write.
 */
#include "data/config_manager.h"

#include <memory>

#include "data/string_helpers.h"
#include "data/text_asset.h"
#include "data/xml_helpers.h"
#include "util/debug_util.h"
#include "util/string_util.h"

namespace {

// State shared between the routine and the HTTP callback, which may outlive the routine.
struct PendingRequest {
  bool done = false;
  eng::HttpResponse response;
};

// Cancels the request if the routine ends (or is abandoned) before it completed.
class RequestGuard {
 public:
  // Keeps a reference to the client, so that client must stay alive until the guard is gone.
  RequestGuard(eng::HttpClient& http, eng::HttpRequestId id, std::shared_ptr<PendingRequest> pending)
      : m_http(http), m_id(id), m_pending(std::move(pending)) {}
  ~RequestGuard() {
    if (!m_pending->done) m_http.Cancel(m_id);
  }
  RequestGuard(const RequestGuard&) = delete;
  RequestGuard& operator=(const RequestGuard&) = delete;

 private:
  eng::HttpClient& m_http;
  eng::HttpRequestId m_id;
  std::shared_ptr<PendingRequest> m_pending;
};

}  // namespace

void ConfigManager::Awake() { LoadFromFile(); }

bool ConfigManager::LoadFromFile() {
  // A loaded record is kept, so repeated calls neither parse again nor overwrite it.
  if (mLocalData) return true;
  const std::optional<data::TextAsset> asset = data::LoadTextAsset(ConfigFileName);
  if (!asset) {
    DebugUtil::Error("The local configuration resource \"game_status\" is missing");
    return false;
  }
  // Parsed into a temporary: a failed parse leaves mLocalData empty, and the next call tries
  // again.
  ConfigXmlData local;
  std::string error;
  if (!XmlHelpers::DeserializeObject(StringHelpers::GetTextWithoutBOM(*asset), local, &error)) {
    DebugUtil::Error("The local configuration resource \"game_status\" is unreadable: " + error);
    return false;
  }
  mLocalData = std::move(local);
  return true;
}

std::string ConfigManager::GetConfigNameURL() const {
  // Without a local record the base is empty and the result is just
  // "/Status/Android_game_status.xml".
  const std::string cdn = mLocalData ? mLocalData->CdnUrl : std::string();
  return StringUtil::Format("{0}/Status/Android_{1}.xml", cdn, ConfigFileName);
}

eng::HttpClient& ConfigManager::Http() const { return m_http ? *m_http : eng::Http::Get(); }

ConfigManager::StatusDecision ConfigManager::DecideServiceStatus(std::int32_t localGameVersion,
                                                                 const ConfigXmlData& remote) {
  // Maintenance is tested before the versions, so it wins even for an outdated client. Otherwise
  // local 5 against remote 7 gives 2, local 7 against remote 5 gives 3, and equal versions pass
  // the remote status through.
  if (remote.ServiceStatus == 1) return {1, false};
  if (localGameVersion < remote.GameVersion) return {2, false};
  if (remote.GameVersion < localGameVersion) return {3, true};
  return {remote.ServiceStatus, true};
}

void ConfigManager::StartLoadCDN(std::function<void()> _callback) {
  if (m_cdnRoutine != 0) StopRoutine(m_cdnRoutine);
  m_cdnRoutine = StartRoutine(LoadFromCDN(std::move(_callback)));
}

// m_cdnRoutine keeps its id after the routine ends, so a nonzero id alone does not mean a download
// is running.
bool ConfigManager::IsLoadingCDN() const { return m_cdnRoutine != 0 && IsRoutineRunning(m_cdnRoutine); }

eng::Routine ConfigManager::LoadFromCDN(std::function<void()> callback) {
  // Drops the previous result at once; until the callback runs, the default ServiceStatus of 0 is
  // not a verdict.
  mCDNData = ConfigXmlData{};
  const std::string url = GetConfigNameURL();
  int attempt = 0;
  eng::HttpResponse response;
  for (;;) {
    // Each attempt gets a fresh record, so a flag or reply from an earlier request cannot complete
    // this one.
    auto pending = std::make_shared<PendingRequest>();
    eng::HttpClient& http = Http();
    const eng::HttpRequestId id = http.Get(url, [pending](const eng::HttpResponse& r) {
      pending->response = r;
      pending->done = true;
    });
    {
      // The block ends the guard's life before the reply is handled. On normal completion done is
      // already true and nothing is cancelled.
      RequestGuard guard(http, id, pending);
      // A named awaiter: GCC 12 mishandles temporaries with destructors inside co_await expressions.
      eng::Until completed([pending] { return pending->done; });
      co_await completed;
    }
    response = std::move(pending->response);
    if (response.ok()) break;
    DebugUtil::Warning("Configuration download " + url + " failed: " +
                       (response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error));
    // With kMaxAttempts at 3, attempts 0 and 1 wait two seconds and loop, while attempt 2 falls
    // through to status 4.
    if (attempt < kMaxAttempts - 1) {
      ++attempt;
      co_await eng::Wait(kRetryWaitSeconds);
      continue;
    }
    mCDNData.ServiceStatus = 4;
    co_await eng::NextFrame();
    if (callback) callback();
    co_return;
  }

  ConfigXmlData remote;
  std::string error;
  if (!XmlHelpers::DeserializeObject(StringHelpers::DecodeText(response.body), remote, &error)) {
    // A response that is no configuration record counts as a failed download.
    DebugUtil::Error("The remote configuration " + url + " is unreadable: " + error);
    mCDNData = ConfigXmlData{};
    mCDNData.ServiceStatus = 4;
    co_await eng::NextFrame();
    if (callback) callback();
    co_return;
  }
  mCDNData = std::move(remote);
  // A missing local record counts as version 0, so a positive remote version then yields status 2
  // unless maintenance is on.
  const StatusDecision decision = DecideServiceStatus(mLocalData ? mLocalData->GameVersion : 0, mCDNData);
  mCDNData.ServiceStatus = decision.status;
  if (decision.waitOneFrame) co_await eng::NextFrame();
  if (callback) callback();
}
