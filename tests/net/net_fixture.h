/*
 * Sets up a network manager for a test and records what it does to the user interface. The
 * constructor adds the manager's components to a game object, then gives them callbacks that lead
 * to FakePopups, a fixed login identity and a packet version. Tests drive time through the runner
 * and read the popup records and the receiver's packet log. Nothing connects here; a test fills
 * the server list and calls Initialize itself.
 */
#pragma once

// A network manager object in a headless world, with a recording stand-in for the popup framework.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "net/channel_receiver.h"
#include "net/channel_sender.h"
#include "net/net_reconnect.h"
#include "net/net_ui.h"
#include "net/network_handler.h"
#include "net/server_info.h"

namespace nettest {

class FakePopups : public ILoadingOverlay, public IMessageBox {
 public:
  void ShowLoadingPopup() override { ++largeShown; }
  void CloseLoadingPopup() override { ++largeClosed; }
  void ShowLoadingPopup_Small() override { ++smallShown; }
  void CloseLoadingPopup_Small() override { ++smallClosed; }
  // Drops the confirm callback, so whatever it would start does not run in a test.
  void SetConfirmBox(const std::string& title, const std::string& message, std::function<void()>) override {
    boxes.emplace_back(title, message);
  }

  int largeShown = 0;
  int largeClosed = 0;
  int smallShown = 0;
  int smallClosed = 0;
  std::vector<std::pair<std::string, std::string>> boxes;
};

class NetFixture : public ::testing::Test {
 protected:
  NetFixture() {
    eng::Handle<eng::GameObject> object = eng::GameObject::Create("NetworkManager");
    // Must come before the handler() and sender() calls below, which reach the components it adds.
    net::AddNetworkManager(*object);
    manager = object;
    handler()->SetUi(NetUi{
        [this]() -> ILoadingOverlay* { return &popups; },
        [this]() -> IMessageBox* { return &popups; },
        [](std::string_view key) { return "L:" + std::string(key); },
    });
    // LoopbackTest expects these values on the wire: 2 and "guest-7" in the login, 3 in the key
    // request.
    sender()->SetLoginIdentitySource([] { return LoginIdentity{2, "guest-7"}; });
    sender()->SetPacketVersion(3);
  }

  NetworkHandler* handler() { return NetworkHandler::Get(); }
  NetReconnect* reconnect() { return NetReconnect::Get(); }
  ServerInfo* servers() { return ServerInfo::Get(); }
  Channel_Sender* sender() { return Channel_Sender::Get(); }
  Channel_Receiver* receiver() { return Channel_Receiver::Get(); }
  const PacketLog& received() { return receiver()->log(); }

  eng::AppRunner runner;
  FakePopups popups;
  eng::Handle<eng::GameObject> manager;
};

}  // namespace nettest
