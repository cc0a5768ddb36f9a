#pragma once

// The live channels in the served remote configuration: one <ChannelList> element holding a
// <ChannelInfo> per channel with the fields of the client's channel entry (serverName, serverid,
// ip, port, active). Our own extension of the record: a client that does not know the element
// ignores it and keeps using ChannelServer.

#include <string>
#include <string_view>
#include <vector>

#include "storage/channel_directory.h"

namespace server {

// The record with its <ChannelList> replaced by the channels (added before the root's end tag when
// absent); texts escaped.
std::string XmlWithChannelList(std::string_view xml, const std::vector<ChannelEntry>& channels);

}  // namespace server
