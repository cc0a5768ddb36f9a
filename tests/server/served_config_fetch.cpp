/*
 * Makes one blocking GET per call with a short-lived httplib client, folding transport failures
 * and non-200 answers into one empty result.
 */
#include "server/served_config_fetch.h"

#include <httplib.h>

namespace servertest {

std::string FetchServedConfig(uint16_t httpPort, const std::string& name) {
  httplib::Client client("127.0.0.1", httpPort);
  const auto response = client.Get("/Status/" + name);
  // A 200 with an empty body looks like a failure here; FetchServedPath tells the two apart.
  return response && response->status == 200 ? response->body : std::string();
}

std::optional<std::string> FetchServedPath(uint16_t httpPort, const std::string& path) {
  httplib::Client client("127.0.0.1", httpPort);
  const auto response = client.Get(path);
  if (!response || response->status != 200) return std::nullopt;
  return response->body;
}

}  // namespace servertest
