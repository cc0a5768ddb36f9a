#pragma once

// The served remote configuration of a content server on 127.0.0.1 (empty when it does not answer
// 200). Its own translation unit: httplib's system headers define a HEADER that clashes with the
// wire header of the protocol clients.

#include <cstdint>
#include <optional>
#include <string>

namespace servertest {

std::string FetchServedConfig(uint16_t httpPort, const std::string& name = "Android_game_status.xml");

// The body of a GET of `path` on a content server on 127.0.0.1; none unless it answers 200.
std::optional<std::string> FetchServedPath(uint16_t httpPort, const std::string& path);

}  // namespace servertest
