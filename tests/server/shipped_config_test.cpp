/*
 * Checks how single elements are read from and written into flat XML text, and how the shipped
 * configuration files are turned into the ones the server hands out. The first test works on a
 * string held here, the others on the resources in the source tree. Absent elements and files come
 * back as nullopt.
 */
#include "config/shipped_config.h"

#include <gtest/gtest.h>

namespace {

using namespace server;

const std::string kXml = "<?xml version=\"1.0\"?>\n<ConfigXmlData>\n  <CdnUrl>http://a?b=1&amp;c=2</CdnUrl>\n"
                         "  <PacketVersion>4</PacketVersion>\n</ConfigXmlData>\n";

TEST(ServerShippedConfig, ReadsAndReplacesFlatElements) {
  EXPECT_EQ(XmlElementText(kXml, "PacketVersion"), "4");
  EXPECT_EQ(XmlElementText(kXml, "CdnUrl"), "http://a?b=1&c=2");
  EXPECT_EQ(XmlElementText(kXml, "GameVersion"), std::nullopt);
  const std::string replaced = XmlWithElement(kXml, "PacketVersion", "9");
  EXPECT_EQ(XmlElementText(replaced, "PacketVersion"), "9");
  // Replacing one element must leave its neighbours as they were, including the escaped ampersand
  // in the address.
  EXPECT_EQ(XmlElementText(replaced, "CdnUrl"), "http://a?b=1&c=2");
  const std::string added = XmlWithElement(kXml, "ServiceCheckTime", "a < b & c");
  EXPECT_EQ(XmlElementText(added, "ServiceCheckTime"), "a < b & c");
  // An element that is not there yet is added just before the closing root tag, with < and &
  // escaped in the raw text.
  EXPECT_NE(added.find("<ServiceCheckTime>a &lt; b &amp; c</ServiceCheckTime>\n</ConfigXmlData>"), std::string::npos);
}

TEST(ServerShippedConfig, ThePacketVersionComesFromTheShippedLocalConfiguration) {
  EXPECT_EQ(ShippedPacketVersion(std::string(LUDO_SOURCE_DIR) + "/resources"), 1);
  EXPECT_EQ(ShippedPacketVersion("/nonexistent"), std::nullopt);
}

TEST(ServerShippedConfig, ServedFilesCarryTheFlags) {
  ServerOptions options;
  options.listen.host = "127.0.0.1";
  auto served = BuildServedConfigs(std::string(LUDO_SOURCE_DIR) + "/resources", options);
  // Asserted first because operator[] on the map would add an empty entry for a missing name.
  ASSERT_EQ(served.count("Android_game_status.xml"), 1u);
  EXPECT_EQ(XmlElementText(served["Android_game_status.xml"], "ServiceStatus"), "0");
  options.maintenance = true;
  options.channelHost = "127.0.0.9";
  // Built again because the earlier map holds finished text, which later changes to the options do
  // not reach.
  served = BuildServedConfigs(std::string(LUDO_SOURCE_DIR) + "/resources", options);
  EXPECT_EQ(XmlElementText(served["Android_game_status.xml"], "ServiceStatus"), "1");
  EXPECT_EQ(XmlElementText(served["Android_game_status.xml"], "ChannelServer"), "127.0.0.9");
}

}  // namespace
