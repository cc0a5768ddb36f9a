// Fuzzes the configuration XML and the XML containers: any text parses into a record or gives an
// error, and a record that parsed writes an XML text that parses again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/config_xml_data.h"
#include "data/serializable_containers.h"
#include "data/string_helpers.h"
#include "data/xml_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = StringHelpers::DecodeText(std::string_view(reinterpret_cast<const char*>(data), size));
  ConfigXmlData record;
  std::string error;
  if (XmlHelpers::DeserializeObject(text, record, &error)) {
    ConfigXmlData again;
    if (!XmlHelpers::DeserializeObject(XmlHelpers::SerializeToString(record), again, &error)) __builtin_trap();
    if (again.GameVersion != record.GameVersion || again.ServiceStatus != record.ServiceStatus ||
        again.PacketVersion != record.PacketVersion) {
      __builtin_trap();
    }
  } else if (error.empty()) {
    __builtin_trap();
  }
  XmlUtil::SerializableList<std::string> list;
  XmlUtil::SerializableItemList<std::int32_t> items;
  XmlUtil::SerializableDictionary<std::string, std::int32_t> dict;
  (void)XmlHelpers::DeserializeObject(text, list);
  (void)XmlHelpers::DeserializeObject(text, items);
  (void)XmlHelpers::DeserializeObject(text, dict);
  return 0;
}
