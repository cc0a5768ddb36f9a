#pragma once

// The login's connection to the servers: the network manager object with its channel list, the
// configuration manager, and the links between them and the shell (overlays, message box, texts,
// the signed-in identity, the reactions' effects on the user data and scenes).

#include <string>

namespace LoginNetwork {

// The channel entry the client connects to: the selected server type "Dev" on this port, its host
// replaced by the remote configuration's ChannelServer.
inline constexpr const char* kChannelName = "Dev";
inline constexpr int kChannelPort = 7000;

// Addresses that replace the shipped ones for this run (tests, a local server on other ports).
// Empty / 0 keeps the shipped value: the local configuration's CdnUrl and the channel list's port.
struct Endpoints {
  std::string configUrl;  // base address of the remote configuration, e.g. "http://127.0.0.1:18080"
  int channelPort = 0;
};
void SetEndpointOverrides(Endpoints endpoints);
const Endpoints& EndpointOverrides();

// Creates what does not exist yet: the configuration manager on the "Manager" object and the
// run-long network manager object ("manager_network"), and wires them to the shell.
void EnsureObjects();

}  // namespace LoginNetwork
