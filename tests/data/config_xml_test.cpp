/*
 * Checks how XmlHelpers reads and writes the ConfigXmlData record and the XmlUtil containers. A
 * table of inputs drives the reading test, which expects either a full record or an error text
 * with the output left as it was. Other tests write a value, read it back and compare, through a
 * string and once through a file, or parse the shipped status files. Reading is lenient about
 * missing or unknown elements in a record, but strict about its numbers and about the shape of
 * containers.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "data/config_xml_data.h"
#include "data/serializable_containers.h"
#include "data/string_helpers.h"
#include "data/xml_helpers.h"
#include "data_test_support.h"

namespace {

// One input with its outcome: ok decides whether expected or message is checked, and the other of
// the two is left empty.
struct XmlCase {
  const char* name;
  std::string xml;
  bool ok;
  ConfigXmlData expected;  // when ok
  std::string message;     // part of the error otherwise
};

// GoogleTest finds this through the argument's namespace and prints the case name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const XmlCase& c, std::ostream* os) { *os << c.name; }

ConfigXmlData Record(std::string channel, std::int32_t version, std::int32_t status) {
  ConfigXmlData d;
  d.ChannelServer = std::move(channel);
  d.GameVersion = version;
  d.ServiceStatus = status;
  return d;
}

class ConfigXmlReadTest : public ::testing::TestWithParam<XmlCase> {};

TEST_P(ConfigXmlReadTest, ReadsOrRejects) {
  const XmlCase& c = GetParam();
  // The starting values occur in no input, so a leftover is noticed. On success a field without an
  // element must come back empty or 0, not as 99; on failure the whole record must stay as it is.
  ConfigXmlData out = Record("untouched", 99, 99);
  std::string error;
  EXPECT_EQ(XmlHelpers::DeserializeObject(c.xml, out, &error), c.ok) << error;
  if (c.ok) {
    EXPECT_EQ(out, c.expected);
  } else {
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(out, Record("untouched", 99, 99)) << "nothing assigned on failure";
  }
}

const std::string kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// Each name becomes the end of a test name, so it must be unique and hold only letters, digits and
// underscores. The number cases mark the limits: " +12 \n" reads as 12 because a sign and
// surrounding spaces are allowed, 1.5 is refused, and 2147483648 is one more than a 32-bit signed
// integer can hold. A repeated element is no error; the later value, 2, replaces 1.
INSTANTIATE_TEST_SUITE_P(
    Records, ConfigXmlReadTest,
    ::testing::Values(
        XmlCase{"AllFields",
                kHead + "<ConfigXmlData><CdnUrl>http://h</CdnUrl><ChannelServer>c</ChannelServer>"
                        "<CheckServer>k</CheckServer><PacketVersion>7</PacketVersion><GameVersion>5</GameVersion>"
                        "<ServiceStatus>1</ServiceStatus><ServiceCheckTime>soon</ServiceCheckTime></ConfigXmlData>",
                true, ConfigXmlData{"http://h", "c", "k", 7, 5, 1, "soon"}, ""},
        XmlCase{"MissingElementsAreEmpty", "<ConfigXmlData><GameVersion>6</GameVersion></ConfigXmlData>", true,
                Record("", 6, 0), ""},
        XmlCase{"EmptyRoot", "<ConfigXmlData/>", true, ConfigXmlData{}, ""},
        XmlCase{"UnknownElementsAndAttributesIgnored",
                "<ConfigXmlData a=\"1\"><Extra><Deep/></Extra><ChannelServer x=\"y\">c</ChannelServer></ConfigXmlData>",
                true, Record("c", 0, 0), ""},
        XmlCase{"SpacesAroundNumbers", "<ConfigXmlData><GameVersion> +12 \n</GameVersion><ServiceStatus>-3</ServiceStatus></ConfigXmlData>",
                true, Record("", 12, -3), ""},
        XmlCase{"CdataAndEntities", "<ConfigXmlData><ChannelServer><![CDATA[a<b]]>&amp;c</ChannelServer></ConfigXmlData>",
                true, Record("a<b&c", 0, 0), ""},
        XmlCase{"Utf8Text", "<ConfigXmlData><ServiceCheckTime>\xEC\x98\xA4\xEC\xA0\x84</ServiceCheckTime></ConfigXmlData>",
                true, [] { ConfigXmlData d; d.ServiceCheckTime = "\xEC\x98\xA4\xEC\xA0\x84"; return d; }(), ""},
        XmlCase{"LaterDuplicateWins", "<ConfigXmlData><GameVersion>1</GameVersion><GameVersion>2</GameVersion></ConfigXmlData>",
                true, Record("", 2, 0), ""},
        XmlCase{"ChannelListKeepsTheEntriesThatRead",
                "<ConfigXmlData><ChannelServer>c</ChannelServer><ChannelList>"
                "<ChannelInfo><serverName>A &amp; B</serverName><serverid>1</serverid><ip>10.0.0.1</ip>"
                "<port>7001</port><active>true</active></ChannelInfo>"
                "<ChannelInfo><serverid>2</serverid><ip>h2</ip><port>x</port></ChannelInfo>"   // port not a number
                "<ChannelInfo><serverid>3</serverid><port>7003</port></ChannelInfo>"            // no address
                "<ChannelInfo><serverid>4</serverid><ip>h4</ip><port>70000</port></ChannelInfo>"  // no such port
                "<ChannelInfo><serverid>0</serverid><ip>h0</ip><port>7000</port></ChannelInfo>"   // no channel id
                "<Other/><ChannelInfo><serverName>D</serverName><serverid>5</serverid><ip>h5</ip><port>7005</port>"
                "</ChannelInfo></ChannelList></ConfigXmlData>",
                true, [] {
                  ConfigXmlData d = Record("c", 0, 0);
                  // Two of the six entries survive. Port x is no number, entry 3 has no address,
                  // 70000 is above the highest port 65535, and id 0 counts as no channel; each
                  // drops only its own entry. Entry 5 has no active element and so reads as false.
                  // This differs from the record's own number fields, where a bad value fails the
                  // whole read.
                  d.ChannelList = {{"A & B", 1, "10.0.0.1", 7001, true}, {"D", 5, "h5", 7005, false}};
                  return d;
                }(), ""},
        XmlCase{"NotANumber", "<ConfigXmlData><GameVersion>six</GameVersion></ConfigXmlData>", false, {}, "GameVersion"},
        XmlCase{"EmptyNumber", "<ConfigXmlData><ServiceStatus/></ConfigXmlData>", false, {}, "ServiceStatus"},
        XmlCase{"NumberTooLarge", "<ConfigXmlData><PacketVersion>2147483648</PacketVersion></ConfigXmlData>", false, {},
                "32-bit"},
        XmlCase{"NumberWithFraction", "<ConfigXmlData><GameVersion>1.5</GameVersion></ConfigXmlData>", false, {}, "1.5"},
        XmlCase{"TextHoldingElements", "<ConfigXmlData><CdnUrl><b>x</b></CdnUrl></ConfigXmlData>", false, {}, "CdnUrl"},
        XmlCase{"OtherRoot", "<Config><GameVersion>1</GameVersion></Config>", false, {}, "root element"},
        XmlCase{"NoRoot", kHead, false, {}, "XML"},
        XmlCase{"Empty", "", false, {}, "XML"},
        XmlCase{"NotXml", "service=open", false, {}, "XML"},
        XmlCase{"Unclosed", "<ConfigXmlData><GameVersion>1</GameVersion>", false, {}, "does not parse"},
        XmlCase{"HtmlErrorPage", "<html><body>502 Bad Gateway</body></html>", false, {}, "<html>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigXml, WritesEveryFieldInOrderAndReadsBack) {
  const ConfigXmlData record{"http://cdn", "chan", "check", 3, 4, 0, "02:00"};
  const std::string xml = XmlHelpers::SerializeToString(record);
  // The patterns with a digit check the value along with the place; ServiceStatus 0 shows that a
  // zero is written out, not left away.
  const char* order[] = {"<CdnUrl>", "<ChannelServer>", "<CheckServer>", "<PacketVersion>3<", "<GameVersion>4<",
                         "<ServiceStatus>0<", "<ServiceCheckTime>"};
  // Zero works as the start because the root tag stands before the first field, so even CdnUrl is
  // found at a position above 0.
  std::size_t last = 0;
  for (const char* element : order) {
    const std::size_t at = xml.find(element);
    ASSERT_NE(at, std::string::npos) << element;
    EXPECT_GT(at, last) << element;
    last = at;
  }
  EXPECT_EQ(xml.find("ConfigXmlData "), std::string::npos) << "no attributes";
  ConfigXmlData back;
  ASSERT_TRUE(XmlHelpers::DeserializeObject(xml, back));
  EXPECT_EQ(back, record);

  datatest::TempDir dir;
  ASSERT_TRUE(XmlHelpers::SerializeObject(dir / "c.xml", record));
  ConfigXmlData fromFile;
  ASSERT_TRUE(XmlHelpers::DeserializeObject(datatest::ReadBytes(dir / "c.xml"), fromFile));
  EXPECT_EQ(fromFile, record);
}

TEST(ConfigXml, TheChannelListReadsBackAsWritten) {
  ConfigXmlData record{"http://cdn", "chan", "check", 3, 4, 0, "02:00"};
  // The first name holds characters that must be escaped, and the entries differ in active, so
  // neither a lost escape nor a default false can pass unnoticed.
  record.ChannelList = {{"Seoul <1>", 1, "game1.example", 7001, true}, {"Busan", 2, "10.0.0.2", 7002, false}};
  const std::string xml = XmlHelpers::SerializeToString(record);
  EXPECT_NE(xml.find("<ChannelList>"), std::string::npos) << xml;
  ConfigXmlData back;
  ASSERT_TRUE(XmlHelpers::DeserializeObject(xml, back));
  EXPECT_EQ(back, record);
}

// Texts come back as they were written: carriage returns (which an XML reader turns into line feeds
// when they stand raw), a text of spaces only, line feeds and tabs; in records and in containers.
TEST(ConfigXml, EveryTextReadsBackAsWritten) {
  const std::string texts[] = {"a\rb", "\r\n", "\r", " ", "  two  ", "\t", "line\nbreak", "<&>\"'", ""};
  for (const std::string& t : texts) {
    SCOPED_TRACE(::testing::PrintToString(t));
    ConfigXmlData record{t, "chan", t, 1, 2, 0, t};
    ConfigXmlData back;
    std::string error;
    ASSERT_TRUE(XmlHelpers::DeserializeObject(XmlHelpers::SerializeToString(record), back, &error)) << error;
    EXPECT_EQ(back, record);

    // The text is used as a key and as a list entry, which covers both places where this container
    // holds text; key k adds an empty list as a value. No text equals k, so no Add meets a
    // duplicate.
    XmlUtil::SerializableDictionary<std::string, XmlUtil::SerializableList<std::string>> dict;
    dict.Add(t, {t, "x"});
    dict.Add("k", {});
    decltype(dict) dictBack;
    ASSERT_TRUE(XmlHelpers::DeserializeObject(XmlHelpers::SerializeToString(dict), dictBack, &error)) << error;
    EXPECT_EQ(dictBack, dict);
  }
  // A file written on another system with CR LF line ends still reads its values without them.
  ConfigXmlData crlf;
  // The line ends here stand between elements, where they are layout and belong to no value.
  ASSERT_TRUE(XmlHelpers::DeserializeObject("<ConfigXmlData>\r\n  <CdnUrl>http://cdn</CdnUrl>\r\n</ConfigXmlData>\r\n", crlf));
  EXPECT_EQ(crlf.CdnUrl, "http://cdn");
}

TEST(ConfigXml, ShippedCopiesParse) {
  for (const char* file : {"game_status.xml", "Status/Android_game_status.xml"}) {
    ConfigXmlData record;
    std::string error;
    const std::string text = StringHelpers::DecodeText(datatest::ReadBytes(datatest::ShippedResources() / file));
    EXPECT_TRUE(XmlHelpers::DeserializeObject(text, record, &error)) << file << ": " << error;
    // A missing GameVersion would read as 0 without an error, so a successful parse alone does not
    // prove that the field was found.
    EXPECT_GT(record.GameVersion, 0) << file;
  }
}

TEST(XmlContainers, ListsAndDictionariesRoundTrip) {
  XmlUtil::SerializableList<std::string> list{"a", "b<c"};
  const std::string listXml = XmlHelpers::SerializeToString(list);
  EXPECT_NE(listXml.find("<item>"), std::string::npos);
  EXPECT_NE(listXml.find("<string>b&lt;c</string>"), std::string::npos);
  XmlUtil::SerializableList<std::string> listBack;
  ASSERT_TRUE(XmlHelpers::DeserializeObject(listXml, listBack));
  EXPECT_EQ(listBack, list);

  XmlUtil::SerializableItemList<std::int32_t> items{1, -2, 3};
  XmlUtil::SerializableItemList<std::int32_t> itemsBack;
  ASSERT_TRUE(XmlHelpers::DeserializeObject(XmlHelpers::SerializeToString(items), itemsBack)) << "reads what it writes";
  EXPECT_EQ(itemsBack, items);
  // itemsBack still holds 1, -2, 3 from the read above, so getting exactly 4, 5 shows that reading
  // replaces the content instead of adding to it.
  ASSERT_TRUE(XmlHelpers::DeserializeObject("<SerializableItemList><int>4</int><int>5</int></SerializableItemList>",
                                            itemsBack))
      << "and bare value elements";
  EXPECT_EQ(itemsBack, (XmlUtil::SerializableItemList<std::int32_t>{4, 5}));

  XmlUtil::SerializableDictionary<std::string, std::int32_t> dict;
  EXPECT_TRUE(dict.Add("z", 1));
  EXPECT_TRUE(dict.Add("a", 2));
  // A second Add with a known key returns false and changes nothing, which is why z is still 1
  // after the round trip.
  EXPECT_FALSE(dict.Add("z", 3));
  const std::string dictXml = XmlHelpers::SerializeToString(dict);
  // z was added before a, so sorted output would put them the other way round.
  EXPECT_LT(dictXml.find(">z<"), dictXml.find(">a<")) << "insertion order";
  XmlUtil::SerializableDictionary<std::string, std::int32_t> dictBack;
  ASSERT_TRUE(XmlHelpers::DeserializeObject(dictXml, dictBack));
  ASSERT_EQ(dictBack.size(), 2u);
  EXPECT_EQ(*dictBack.Find("z"), 1);
  EXPECT_EQ(*dictBack.Find("a"), 2);

  // Starts with an entry, so that an empty list element has to clear it.
  XmlUtil::SerializableList<std::string> empty{"stale"};
  ASSERT_TRUE(XmlHelpers::DeserializeObject("<SerializableList/>", empty));
  EXPECT_TRUE(empty.empty());
}

TEST(XmlContainers, RejectMalformedContent) {
  struct Case {
    const char* xml;
    const char* message;
  };
  // Unlike a repeated field in a ConfigXmlData record, where the later value wins, a repeated key
  // fails the whole read. The other inputs lack a value, use an int for a string key, or put an
  // element other than item in the dictionary.
  const Case cases[] = {
      {"<SerializableDictionary><item><key><string>k</string></key><value><int>1</int></value></item>"
       "<item><key><string>k</string></key><value><int>2</int></value></item></SerializableDictionary>",
       "repeats a key"},
      {"<SerializableDictionary><item><key><string>k</string></key></item></SerializableDictionary>", "<value>"},
      {"<SerializableDictionary><item><key><int>1</int></key><value><int>1</int></value></item></SerializableDictionary>",
       "expected <string>"},
      {"<SerializableDictionary><entry/></SerializableDictionary>", "<entry>"},
  };
  for (const Case& c : cases) {
    XmlUtil::SerializableDictionary<std::string, std::int32_t> dict;
    std::string error;
    EXPECT_FALSE(XmlHelpers::DeserializeObject(c.xml, dict, &error)) << c.xml;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // A list takes only items, each with exactly one element of its value type. The bare value that
  // SerializableItemList accepts is refused here.
  const Case listCases[] = {
      {"<SerializableList><string>a</string></SerializableList>", "expected <item>"},
      {"<SerializableList><item/></SerializableList>", "holds no element"},
      {"<SerializableList><item><string>a</string><string>b</string></item></SerializableList>", "more than one"},
      {"<SerializableList><item><int>1</int></item></SerializableList>", "expected <string>"},
  };
  for (const Case& c : listCases) {
    XmlUtil::SerializableList<std::string> list;
    std::string error;
    EXPECT_FALSE(XmlHelpers::DeserializeObject(c.xml, list, &error)) << c.xml;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
