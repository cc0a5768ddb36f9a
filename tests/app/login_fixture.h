#pragma once

// A headless client for the login tests: the shell fixture with the login's outside world reset
// (sign-in services, endpoint overrides, build target), a real content server on loopback serving
// the remote configuration, and frame stepping bounded by wall-clock time for waits on real sockets.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/scene/login_network.h"
#include "app/scene/login_states.h"
#include "app/scene/scene_control_manager.h"
#include "app/scene/scene_login.h"
#include "app/scene/ui_scene_login.h"
#include "data/localize_manager.h"
#include "data/platform_manager.h"
#include "platform/sign_in_services.h"
#include "shell_fixture.h"
#include "support/local_http_server.h"
#include "ui/button.h"
#include "util/build_target.h"

namespace logintest {

// The remote configuration as the content server serves it.
inline std::string ConfigXml(int status, int gameVersion = 1, const std::string& checkTime = "",
                             const std::string& channel = "127.0.0.1", const std::string& check = "127.0.0.1") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ConfigXmlData>\n  <ChannelServer>" + channel +
         "</ChannelServer>\n  <CheckServer>" + check + "</CheckServer>\n  <GameVersion>" + std::to_string(gameVersion) +
         "</GameVersion>\n  <ServiceStatus>" + std::to_string(status) + "</ServiceStatus>\n  <ServiceCheckTime>" +
         checkTime + "</ServiceCheckTime>\n</ConfigXmlData>\n";
}

// A loopback port nothing listens on (bound, then released).
inline int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

class LoginFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    SignInServices::Reset();
    Util::SetBuildTarget(Util::BuildTarget::PC);
    UseConfig(ConfigXml(0));
    LoginNetwork::SetEndpointOverrides({m_http.Url(""), ClosedPort()});
  }
  void TearDown() override {
    ShellFixture::TearDown();
    SignInServices::Reset();
    Util::SetBuildTarget(Util::BuildTarget::PC);
    LoginNetwork::SetEndpointOverrides({});
  }

  void UseConfig(const std::string& xml) { m_http.SetRoute("/Status/Android_game_status.xml", {200, xml}); }
  void UseChannelPort(int port) {
    LoginNetwork::Endpoints endpoints = LoginNetwork::EndpointOverrides();
    endpoints.channelPort = port;
    LoginNetwork::SetEndpointOverrides(endpoints);
  }

  // Runs frames until pred() holds; real sockets answer in real time, so this also waits on the
  // wall clock (at most `seconds`). False when it never held.
  bool StepUntil(const std::function<bool()>& pred, double seconds = 15.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end || runner->world().quitRequested()) return pred();
      runner->Step(1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }

  Scene_Login* Login() { return SceneControlManager::Get()->CurrentSceneAs<Scene_Login>(); }
  UIScene_Login* Screen() { return Login() ? Login()->m_loginUI.Get() : nullptr; }
  LoginState* State() {
    return Login() ? dynamic_cast<LoginState*>(Login()->m_states[static_cast<std::size_t>(LOGINSTATE::LOGIN)].get())
                   : nullptr;
  }
  bool Shown(eng::Component* component) { return component && component->gameObject()->activeInHierarchy(); }
  bool PcBoxShown() { return Screen() && Screen()->m_loginPC.Get() && Screen()->m_loginPC->activeInHierarchy(); }
  bool BoxShows(const std::string& message) { return Box().isShown() && Box().message() == message; }
  const std::string& Txt(std::string_view key) { return LocalizeManager::Get()->GetTXT(key); }

  test_support::LocalHttpServer m_http;
};

}  // namespace logintest
