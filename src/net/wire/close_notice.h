#pragma once

// Why the server is about to close a connection on purpose. It sends SC_PACK_ERROR_CODE with one of
// these codes just before it closes, so the client can tell the player why and knows not to connect
// again at once. A connection that ends without a notice (a crash, a lost network, a server restart)
// is worth connecting again.

#include <cstdint>

namespace wire::close_notice {

inline constexpr int16_t kNone = 0;
inline constexpr int16_t kSignedInElsewhere = 9001;  // the same account signed in on another device
inline constexpr int16_t kMaintenance = 9002;        // the server is closed for maintenance
inline constexpr int16_t kProtocolFault = 9003;      // the client sent what the server cannot accept

// Whether a connection closed with this notice may be opened again by itself.
constexpr bool AllowsReconnect(int16_t code) { return code == kNone; }

}  // namespace wire::close_notice
