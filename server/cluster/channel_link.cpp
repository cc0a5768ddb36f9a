#include "cluster/channel_link.h"

#include <algorithm>
#include <chrono>

#include "channel/channel_server.h"
#include "cluster/channel_list.h"
#include "http/content_server.h"
#include "log/log.h"

namespace server {

ChannelLink::ChannelLink(asio::io_context& io, std::unique_ptr<ChannelDirectory> directory, ChannelServer& channel,
                         ContentServer* content, ChannelLinkSettings settings)
    : m_io(io),
      m_directory(std::move(directory)),
      m_channel(channel),
      m_content(content),
      m_settings(std::move(settings)),
      m_beat(io) {}

ChannelLink::~ChannelLink() {
  Stop();
  m_channel.onAccountSignedIn = nullptr;
}

int64_t ChannelLink::MaxAgeMs() const {
  // Three missed heartbeats, and never less than a second (the database's clock and ours may step).
  return std::max<int64_t>(1000, static_cast<int64_t>(m_settings.heartbeatSeconds * 3000));
}

bool ChannelLink::Start() {
  if (m_settings.self.id != 0) {
    if (!m_directory->Register(m_settings.self)) return false;
    LogInfo("channel " + std::to_string(m_settings.self.id) + " \"" + m_settings.self.name + "\" registered at " +
            m_settings.self.host + ":" + std::to_string(m_settings.self.port));
  }
  m_channel.onAccountSignedIn = [this](int32_t uid) {
    auto at = m_directory->NotifySignIn(uid, m_settings.self.id);
    if (!at && m_directory->Socket() < 0 && m_directory->Reconnect()) {
      Rewatch();  // the connection was lost: announce on a new one
      at = m_directory->NotifySignIn(uid, m_settings.self.id);
    }
    if (at) {
      m_signedInAt[uid] = *at;
    } else {
      LogWarn("sign-in of account " + std::to_string(uid) + " not announced to the other channels");
    }
    HandleNotices();
  };
  PublishList();
  Rewatch();
  ScheduleBeat();
  return true;
}

void ChannelLink::Stop() {
  if (m_stopped) return;
  m_stopped = true;
  m_beat.cancel();
  if (m_socket) {
    m_socket->cancel();
    m_socket->release();  // the socket is libpq's
    m_socket.reset();
  }
  if (m_settings.self.id != 0) m_directory->Unregister(m_settings.self.id);
}

void ChannelLink::Rewatch() {
  if (m_socket) {
    m_socket->cancel();
    m_socket->release();
    m_socket.reset();
  }
  const int fd = m_directory->Socket();
  if (fd < 0) return;
  m_socket = std::make_unique<asio::posix::stream_descriptor>(m_io, fd);
  WaitForNotices();
}

void ChannelLink::WaitForNotices() {
  if (!m_socket || m_stopped) return;
  m_socket->async_wait(asio::posix::stream_descriptor::wait_read, [this](const asio::error_code& ec) {
    if (ec || m_stopped) return;
    HandleNotices();
    // A lost connection is taken up again by the next heartbeat, which watches the new socket.
    if (m_directory->Socket() >= 0) WaitForNotices();
  });
}

void ChannelLink::HandleNotices() {
  for (const SignInNotice& n : m_directory->TakeNotices()) {
    const auto here = m_signedInAt.find(n.uid);
    if (here != m_signedInAt.end()) {
      if (here->second > n.atUs) continue;  // the session here is the newer one
      m_signedInAt.erase(here);
    }
    m_channel.CloseAccount(n.uid, "account " + std::to_string(n.uid) + " signed in on channel " +
                                      std::to_string(n.channelId));
  }
}

void ChannelLink::ScheduleBeat() {
  if (m_stopped) return;
  m_beat.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(m_settings.heartbeatSeconds)));
  m_beat.async_wait([this](const asio::error_code& ec) {
    if (ec || m_stopped) return;
    Beat();
    ScheduleBeat();
  });
}

void ChannelLink::Beat() {
  if (m_directory->Socket() < 0) {
    // The connection was lost: connect and listen again, and watch the new socket.
    if (!m_directory->Reconnect()) {
      LogWarn("channel directory: no connection; trying again at the next heartbeat");
      return;
    }
    Rewatch();
  }
  if (m_settings.self.id != 0 && !m_directory->Heartbeat(m_settings.self)) {
    LogWarn("channel " + std::to_string(m_settings.self.id) + ": heartbeat not stored");
  }
  PublishList();
  HandleNotices();
}

void ChannelLink::PublishList() {
  if (!m_content) return;
  std::vector<ChannelEntry> live = m_directory->Live(MaxAgeMs());
  if (m_listed && live == m_published) return;
  std::map<std::string, std::string, std::less<>> files;
  for (const auto& [name, text] : m_settings.servedBase) files.emplace(name, XmlWithChannelList(text, live));
  m_content->SetFiles(std::move(files));
  m_published = std::move(live);
  m_listed = true;
}

}  // namespace server
