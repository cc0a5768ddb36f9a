#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace data {

// A map from text to V that enumerates its entries in the order they were first added. Entries are
// never removed one by one, only all at once.
template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;

  std::size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }

  const V* Find(std::string_view key) const {
    const auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &m_entries[it->second].second;
  }
  V* Find(std::string_view key) { return const_cast<V*>(static_cast<const OrderedMap&>(*this).Find(key)); }

  // The value for the key, added default-constructed at the end when new.
  V& operator[](std::string_view key) {
    const auto it = m_index.find(key);
    if (it != m_index.end()) return m_entries[it->second].second;
    m_index.emplace(std::string(key), m_entries.size());
    m_entries.emplace_back(std::string(key), V{});
    return m_entries.back().second;
  }

  void clear() {
    m_entries.clear();
    m_index.clear();
  }

 private:
  std::vector<Entry> m_entries;
  std::map<std::string, std::size_t, std::less<>> m_index;
};

}  // namespace data
