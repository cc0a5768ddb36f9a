#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "data/xml_traits.h"

// Containers with an XML form; each writes its elements in the element type's own XML form.
namespace XmlUtil {

namespace detail {

// Reads the value element `element` (which must carry T's element name) into v.
template <class T>
bool ReadValueElement(const pugi::xml_node& element, T& v, std::string& error) {
  if (std::string_view(element.name()) != XmlTraits<T>::ElementName) {
    error = "expected <" + std::string(XmlTraits<T>::ElementName) + ">, found <" + element.name() + ">";
    return false;
  }
  return XmlTraits<T>::Read(element, v, error);
}

// The one element child of a wrapper element ("item", "key", "value").
inline pugi::xml_node OnlyElementChild(const pugi::xml_node& wrapper, std::string& error) {
  pugi::xml_node found;
  for (const pugi::xml_node& child : wrapper.children()) {
    if (child.type() != pugi::node_element) continue;
    if (found) {
      error = "<" + std::string(wrapper.name()) + "> holds more than one element";
      return {};
    }
    found = child;
  }
  if (!found) error = "<" + std::string(wrapper.name()) + "> holds no element";
  return found;
}

template <class T>
void WriteItems(pugi::xml_node node, const std::vector<T>& values) {
  for (const T& v : values) {
    pugi::xml_node item = node.append_child("item");
    XmlTraits<T>::Write(item.append_child(std::string(XmlTraits<T>::ElementName).c_str()), v);
  }
}

}  // namespace detail

// A list: one "item" element per value, in list order, each holding the value's element.
template <class T>
class SerializableList : public std::vector<T> {
 public:
  using std::vector<T>::vector;

  void WriteXml(pugi::xml_node node) const { detail::WriteItems(node, *this); }
  bool ReadXml(const pugi::xml_node& node, std::string& error) {
    SerializableList<T> out;
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (std::string_view(child.name()) != "item") {
        error = "a list holds <" + std::string(child.name()) + ">, expected <item>";
        return false;
      }
      const pugi::xml_node valueElement = detail::OnlyElementChild(child, error);
      if (!valueElement) return false;
      T value{};
      if (!detail::ReadValueElement(valueElement, value, error)) return false;
      out.push_back(std::move(value));
    }
    *this = std::move(out);
    return true;
  }
};

// A list written like SerializableList. Its reader takes the value elements directly, and also
// accepts the "item" wrappers it writes, so what it writes reads back.
template <class T>
class SerializableItemList : public std::vector<T> {
 public:
  using std::vector<T>::vector;

  void WriteXml(pugi::xml_node node) const { detail::WriteItems(node, *this); }
  bool ReadXml(const pugi::xml_node& node, std::string& error) {
    SerializableItemList<T> out;
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      pugi::xml_node valueElement = child;
      if (std::string_view(child.name()) == "item" && XmlTraits<T>::ElementName != "item") {
        valueElement = detail::OnlyElementChild(child, error);
        if (!valueElement) return false;
      }
      T value{};
      if (!detail::ReadValueElement(valueElement, value, error)) return false;
      out.push_back(std::move(value));
    }
    *this = std::move(out);
    return true;
  }
};

// A dictionary in insertion order: one "item" per entry holding a "key" element with the key's element
// and then a "value" element with the value's element. A repeated key is an error.
template <class K, class V>
class SerializableDictionary {
 public:
  using Entry = std::pair<K, V>;

  // False (nothing changed) when the key is present already.
  bool Add(K key, V value) {
    if (Find(key)) return false;
    m_entries.emplace_back(std::move(key), std::move(value));
    return true;
  }
  const V* Find(const K& key) const {
    for (const Entry& e : m_entries) {
      if (e.first == key) return &e.second;
    }
    return nullptr;
  }
  std::size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }
  // Same entries in the same order.
  bool operator==(const SerializableDictionary&) const = default;

  void WriteXml(pugi::xml_node node) const {
    for (const Entry& e : m_entries) {
      pugi::xml_node item = node.append_child("item");
      XmlTraits<K>::Write(item.append_child("key").append_child(std::string(XmlTraits<K>::ElementName).c_str()),
                          e.first);
      XmlTraits<V>::Write(item.append_child("value").append_child(std::string(XmlTraits<V>::ElementName).c_str()),
                          e.second);
    }
  }
  bool ReadXml(const pugi::xml_node& node, std::string& error) {
    SerializableDictionary<K, V> out;
    for (const pugi::xml_node& item : node.children()) {
      if (item.type() != pugi::node_element) continue;
      if (std::string_view(item.name()) != "item") {
        error = "a dictionary holds <" + std::string(item.name()) + ">, expected <item>";
        return false;
      }
      const pugi::xml_node keyWrapper = item.child("key");
      const pugi::xml_node valueWrapper = item.child("value");
      if (!keyWrapper || !valueWrapper) {
        error = "a dictionary <item> needs a <key> and a <value>";
        return false;
      }
      const pugi::xml_node keyElement = detail::OnlyElementChild(keyWrapper, error);
      if (!keyElement) return false;
      const pugi::xml_node valueElement = detail::OnlyElementChild(valueWrapper, error);
      if (!valueElement) return false;
      K key{};
      V value{};
      if (!detail::ReadValueElement(keyElement, key, error)) return false;
      if (!detail::ReadValueElement(valueElement, value, error)) return false;
      if (!out.Add(std::move(key), std::move(value))) {
        error = "a dictionary repeats a key";
        return false;
      }
    }
    *this = std::move(out);
    return true;
  }

 private:
  std::vector<Entry> m_entries;
};

// The containers as documents or fields of their own: the content goes straight into the element.
template <class T>
struct XmlTraits<SerializableList<T>> {
  static constexpr std::string_view ElementName = "SerializableList";
  static void Write(pugi::xml_node element, const SerializableList<T>& v) { v.WriteXml(element); }
  static bool Read(const pugi::xml_node& element, SerializableList<T>& v, std::string& error) {
    return v.ReadXml(element, error);
  }
};

template <class T>
struct XmlTraits<SerializableItemList<T>> {
  static constexpr std::string_view ElementName = "SerializableItemList";
  static void Write(pugi::xml_node element, const SerializableItemList<T>& v) { v.WriteXml(element); }
  static bool Read(const pugi::xml_node& element, SerializableItemList<T>& v, std::string& error) {
    return v.ReadXml(element, error);
  }
};

template <class K, class V>
struct XmlTraits<SerializableDictionary<K, V>> {
  static constexpr std::string_view ElementName = "SerializableDictionary";
  static void Write(pugi::xml_node element, const SerializableDictionary<K, V>& v) { v.WriteXml(element); }
  static bool Read(const pugi::xml_node& element, SerializableDictionary<K, V>& v, std::string& error) {
    return v.ReadXml(element, error);
  }
};

}  // namespace XmlUtil
