#pragma once

// A list of at most N pointers kept inline (no allocation): the markers of a seat or of a cell, as
// the per-roll code walks them.

#include <array>
#include <cstddef>

namespace match {

template <class T, std::size_t N>
class FixedList {
 public:
  void push_back(T* value) {
    if (m_size < N) m_items[m_size++] = value;
  }
  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T* operator[](std::size_t i) const { return m_items[i]; }
  T* front() const { return m_items[0]; }
  T* const* begin() const { return m_items.data(); }
  T* const* end() const { return m_items.data() + m_size; }
  T** begin() { return m_items.data(); }
  T** end() { return m_items.data() + m_size; }

 private:
  std::array<T*, N> m_items{};
  std::size_t m_size = 0;
};

}  // namespace match
