#pragma once

// One field of a record or message as its field list hands it to a visitor: its name, a reference to
// its value and the limit the reader enforces. A field list names a limit with `|`:
//   WIRE_FIELDS(iUid, szNickname | wire::MaxUnits(64), iLevel | wire::AtLeast(0))
// Limits:
//   - MaxUnits(n): a text of at most n UTF-16 units (the wire's byte count is twice that);
//   - MaxCount(n): a list of at most n elements;
//   - Range(lo, hi) / AtLeast(lo): an integer within lo..hi (both included).
// A value outside its limit is a parse error, as a body that runs past its packet is.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace wire {

struct NoLimit {};

struct MaxUnits {
  std::size_t units;
  constexpr explicit MaxUnits(std::size_t n) : units(n) {}
};

struct MaxCount {
  std::size_t count;
  constexpr explicit MaxCount(std::size_t n) : count(n) {}
};

struct Range {
  int64_t lo;
  int64_t hi;
  constexpr Range(int64_t low, int64_t high) : lo(low), hi(high) {}
};
constexpr Range AtLeast(int64_t lo) { return Range(lo, std::numeric_limits<int64_t>::max()); }

// A field's value with its limit, before the list gives it its name.
template <class T, class L>
struct Limited {
  T& value;
  L limit;
};

template <class T>
concept Integer = std::is_integral_v<std::remove_const_t<T>>;
template <class T>
concept Text = std::is_same_v<std::remove_const_t<T>, std::string>;
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
concept List = IsVector<std::remove_const_t<T>>::value;

template <Integer T>
constexpr Limited<T, Range> operator|(T& value, Range range) {
  return {value, range};
}
template <Text T>
constexpr Limited<T, MaxUnits> operator|(T& value, MaxUnits max) {
  return {value, max};
}
template <List T>
constexpr Limited<T, MaxCount> operator|(T& value, MaxCount max) {
  return {value, max};
}

// What a visitor of a field list receives for each field. value is const in a const record.
template <class T, class L = NoLimit>
struct Field {
  std::string_view name;
  T& value;
  L limit{};
};

namespace detail {

template <class T>
constexpr Field<T> Bind(std::string_view name, T& value) {
  return {name, value, {}};
}
template <class T, class L>
constexpr Field<T, L> Bind(std::string_view name, Limited<T, L>&& limited) {
  return {name, limited.value, limited.limit};
}

// The field list's text as the preprocessor wrote it, split at its top-level commas.
constexpr std::size_t CountFields(std::string_view list) {
  bool blank = true;
  std::size_t commas = 0;
  int depth = 0;
  for (char c : list) {
    if (c != ' ' && c != '\n' && c != '\t') blank = false;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) ++commas;
  }
  return blank ? 0 : commas + 1;
}

// The name within one entry: "s.szNickname | wire::MaxUnits(64)" -> "szNickname".
constexpr std::string_view NameOf(std::string_view entry) {
  auto space = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
  auto identifier = [](char c) {
    return c == '_' || c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  std::size_t begin = 0;
  while (begin < entry.size() && space(entry[begin])) ++begin;
  std::size_t end = begin;
  while (end < entry.size() && identifier(entry[end])) ++end;
  std::string_view name = entry.substr(begin, end - begin);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

template <std::size_t N>
constexpr std::array<std::string_view, N> SplitNames(std::string_view list) {
  std::array<std::string_view, N> names{};
  std::size_t start = 0;
  std::size_t index = 0;
  int depth = 0;
  for (std::size_t i = 0; i <= list.size() && index < N; ++i) {
    const char c = i < list.size() ? list[i] : ',';
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && (depth == 0 || i == list.size())) {
      names[index++] = NameOf(list.substr(start, i - start));
      start = i + 1;
    }
  }
  return names;
}

template <class V, std::size_t N, class... A>
void VisitNamed(V& visitor, const std::array<std::string_view, N>& names, A&&... fields) {
  static_assert(N == sizeof...(A), "the field list's names and fields differ in number");
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    visitor(Bind(names[I], std::forward<A>(fields))...);
  }(std::index_sequence_for<A...>{});
}

}  // namespace detail

// The smallest number of bytes a value of type T takes on the wire (an empty text is 4 bytes, an
// empty list 2, a record the sum of its fields). Bounds what a list count can make a reader reserve.
template <class T>
std::size_t MinWireSize();

namespace detail {
struct MinSizeSum {
  std::size_t total = 0;
  template <class... F>
  void operator()(const F&... fields) {
    ((total += MinWireSize<std::remove_const_t<std::remove_reference_t<decltype(fields.value)>>>()), ...);
  }
};
}  // namespace detail

template <class T>
std::size_t MinWireSize() {
  if constexpr (std::is_integral_v<T> || std::is_floating_point_v<T>) {
    return sizeof(T);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return 4;
  } else if constexpr (List<T>) {
    return 2;
  } else {
    // A record of a fixed field sequence; its default value has every text and list empty.
    static const std::size_t size = [] {
      const T value{};
      detail::MinSizeSum sum;
      value.Fields(sum);
      return sum.total;
    }();
    return size;
  }
}

}  // namespace wire

// The names of a field list, computed once at compile time from its text.
#define WIRE_DETAIL_NAMES(...)                                                                   \
  ([]() -> const auto& {                                                                         \
    static constexpr auto kNames =                                                               \
        ::wire::detail::SplitNames<::wire::detail::CountFields(#__VA_ARGS__)>(#__VA_ARGS__);     \
    return kNames;                                                                               \
  }())

// Calls visitor with the named fields of the list (for FieldsOf: WIRE_VISIT(v, s.a, s.b | limit)).
#define WIRE_VISIT(visitor, ...) \
  ::wire::detail::VisitNamed(visitor, WIRE_DETAIL_NAMES(__VA_ARGS__) __VA_OPT__(, ) __VA_ARGS__)
