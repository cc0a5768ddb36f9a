// Fuzzes the configuration XML and the XML containers: any text parses into a value or gives an
// error, and every value that parsed writes an XML text that reads back as the same value, field
// for field (texts with carriage returns and white space included), lists and dictionaries with
// their elements in order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/config_xml_data.h"
#include "data/serializable_containers.h"
#include "data/string_helpers.h"
#include "data/xml_helpers.h"

namespace {

template <class T>
void CheckWriteRead(const std::string& text) {
  T value{};
  std::string error;
  if (!XmlHelpers::DeserializeObject(text, value, &error)) {
    if (error.empty()) __builtin_trap();  // a refusal says why
    return;
  }
  T again{};
  if (!XmlHelpers::DeserializeObject(XmlHelpers::SerializeToString(value), again, &error)) __builtin_trap();
  if (!(again == value)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = StringHelpers::DecodeText(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckWriteRead<ConfigXmlData>(text);
  CheckWriteRead<XmlUtil::SerializableList<std::string>>(text);
  CheckWriteRead<XmlUtil::SerializableItemList<std::int32_t>>(text);
  CheckWriteRead<XmlUtil::SerializableDictionary<std::string, std::int32_t>>(text);
  CheckWriteRead<XmlUtil::SerializableDictionary<std::string, XmlUtil::SerializableList<std::string>>>(text);
  CheckWriteRead<XmlUtil::SerializableList<XmlUtil::SerializableItemList<bool>>>(text);
  return 0;
}
