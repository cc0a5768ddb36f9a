/*
 * Writes the live channels into the served XML and, in a process without a channel of its own,
 * keeps that text up to date. The feed's Start opens the directory connection, refreshes once and
 * sets a timer that repeats the refresh. Each refresh builds on the untouched base files, not on
 * what was served last, and hands over new files only when the list differs.
 */
#include "cluster/channel_list.h"

#include <algorithm>
#include <chrono>

#include "config/shipped_config.h"
#include "http/content_server.h"
#include "log/log.h"

namespace server {

std::string XmlWithChannelList(std::string_view xml, const std::vector<ChannelEntry>& channels) {
  std::string list = "<ChannelList>\n";
  for (const ChannelEntry& c : channels) {
    list += "    <ChannelInfo><serverName>" + XmlEscape(c.name) + "</serverName><serverid>" + std::to_string(c.id) +
            "</serverid><ip>" + XmlEscape(c.host) + "</ip><port>" + std::to_string(c.port) +
            "</port><active>true</active></ChannelInfo>\n";
  }
  list += "  </ChannelList>";
  std::string out(xml);
  constexpr std::string_view kOpen = "<ChannelList>", kClose = "</ChannelList>";
  const auto begin = out.find(kOpen);
  // The end tag is searched for from the start tag onwards, so the pair is in order. A start tag
  // without an end tag counts as no list.
  const auto end = begin == std::string::npos ? std::string::npos : out.find(kClose, begin);
  if (end != std::string::npos) {
    // The length covers both tags: with begin 10, end 40 and an end tag of 14 characters, 44
    // characters are replaced.
    out.replace(begin, end + kClose.size() - begin, list);
    return out;
  }
  // The last "</" is taken as the root's end tag, which makes the list the root's last child. Text
  // without an end tag gets the list appended.
  const auto rootEnd = out.rfind("</");
  if (rootEnd == std::string::npos) return out + "  " + list + "\n";
  out.insert(rootEnd, "  " + list + "\n");
  return out;
}

int64_t ChannelMaxAgeMs(double heartbeatSeconds) {
  // 5 seconds give 15000 ms; 0.05 seconds would give 150 ms and is raised to 1000.
  return std::max<int64_t>(1000, static_cast<int64_t>(heartbeatSeconds * 3000));
}

ChannelListFeed::ChannelListFeed(asio::io_context& io, std::string conninfo, ContentServer& content, ServedFiles base,
                                 double heartbeatSeconds)
    : m_conninfo(std::move(conninfo)),
      m_content(content),
      m_base(std::move(base)),
      m_heartbeatSeconds(heartbeatSeconds),
      m_timer(io) {}

ChannelListFeed::~ChannelListFeed() { Stop(); }

bool ChannelListFeed::Start(std::string* error) {
  m_directory = ChannelDirectory::OpenListReader(m_conninfo, error);
  if (!m_directory) return false;
  Refresh();
  Schedule();
  return true;
}

// m_stopped is never cleared, so a stopped feed schedules no further refreshes.
void ChannelListFeed::Stop() {
  m_stopped = true;
  m_timer.cancel();
}

void ChannelListFeed::Schedule() {
  if (m_stopped) return;
  m_timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(m_heartbeatSeconds)));
  m_timer.async_wait([this](const asio::error_code& ec) {
    if (ec || m_stopped) return;
    Refresh();
    Schedule();
  });
}

void ChannelListFeed::Refresh() {
  // The pointer is null after a failed attempt to reconnect, so each later turn tries again.
  if (!m_directory || m_directory->Socket() < 0) {
    // The connection was lost (a database restart): a new one; until then the list stays as served.
    std::string error;
    m_directory = ChannelDirectory::OpenListReader(m_conninfo, &error);
    if (!m_directory) {
      LogWarn(error + "; the channel list stays as served until the next try");
      return;
    }
    LogInfo("channel list: connected again");
  }
  const auto live = m_directory->LiveIfRead(ChannelMaxAgeMs(m_heartbeatSeconds));
  // No value means the read failed, and the served list stays. An empty list is a real answer and
  // is served, the first time even though it equals the empty m_published.
  if (!live || (m_listed && *live == m_published)) return;
  ServedFiles files;
  for (const auto& [name, text] : m_base) files.emplace(name, XmlWithChannelList(text, *live));
  m_content.SetFiles(std::move(files));
  m_published = *live;
  m_listed = true;
}

}  // namespace server
