#pragma once

// Enumerations by name: parsing table cells like "HEAD" or "2", and names for logs.
//
// An enumeration declares its member names once, next to its definition, in the SAME namespace:
//
//   enum class EQUIPTYPE { HEAD, FACE, NECKLACE, __MAX__ };
//   LUDO_ENUM_NAMES(EQUIPTYPE, "HEAD", "FACE", "NECKLACE", "__MAX__")   // values 0, 1, 2, ... in order
//
//   enum class Odd { A = 1, B = 5 };
//   LUDO_ENUM_ENTRIES(Odd, {Odd::A, "A"}, {Odd::B, "B"})                 // explicit values
//
// For an enumeration nested in a class, write LUDO_ENUM_NAMES_IN_CLASS / LUDO_ENUM_ENTRIES_IN_CLASS
// inside the class body (after the enumeration). The macros define a function LudoEnumEntries(E) that is
// found by argument-dependent lookup.
//
//   EnumUtil::Parse<EQUIPTYPE>("FACE")  -> EQUIPTYPE::FACE
//   EnumUtil::Parse<EQUIPTYPE>("2")     -> EQUIPTYPE::NECKLACE  (a declared member's number)
//   EnumUtil::Parse<EQUIPTYPE>("face")  -> nullopt (names are case-sensitive; no spaces allowed)
//   EnumUtil::Name(EQUIPTYPE::HEAD)     -> "HEAD"   (empty for a value that is not declared)

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

template <class E>
struct EnumEntry {
  E value;
  std::string_view name;
};

namespace EnumUtil {
namespace detail {

template <class E, std::size_t N>
constexpr std::array<EnumEntry<E>, N> Sequential(const std::array<std::string_view, N>& names) {
  std::array<EnumEntry<E>, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = {static_cast<E>(i), names[i]};
  return out;
}

template <class E, class... S>
constexpr auto SequentialFrom(S... names) {
  return Sequential<E, sizeof...(S)>(std::array<std::string_view, sizeof...(S)>{std::string_view(names)...});
}

template <class E>
concept HasNames = std::is_enum_v<E> && requires(E e) { LudoEnumEntries(e); };

template <class E>
inline constexpr auto kEntries = LudoEnumEntries(E{});

}  // namespace detail

template <class E>
constexpr bool HasNames() { return detail::HasNames<E>; }

// Every declared member with its name, in declaration order.
template <detail::HasNames E>
constexpr std::span<const EnumEntry<E>> Entries() {
  return std::span<const EnumEntry<E>>(detail::kEntries<E>.data(), detail::kEntries<E>.size());
}

// The member's name, or empty text for a value that is not a declared member.
template <detail::HasNames E>
constexpr std::string_view Name(E value) {
  for (const auto& e : detail::kEntries<E>) {
    if (e.value == value) return e.name;
  }
  return {};
}

template <detail::HasNames E>
constexpr bool IsDefined(E value) { return !Name(value).empty(); }

// The member named by the text (case-sensitive) or the declared member with that number (optional '-'
// followed by decimal digits, nothing else). Any other text gives nullopt.
template <detail::HasNames E>
std::optional<E> Parse(std::string_view text) {
  for (const auto& e : detail::kEntries<E>) {
    if (e.name == text) return e.value;
  }
  if (text.empty()) return std::nullopt;
  const std::size_t start = text[0] == '-' ? 1 : 0;
  if (start == text.size()) return std::nullopt;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  std::int64_t number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;  // out of range
  for (const auto& e : detail::kEntries<E>) {
    if (static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(e.value)) == number) return e.value;
  }
  return std::nullopt;
}

}  // namespace EnumUtil

#define LUDO_ENUM_NAMES(E, ...) \
  [[maybe_unused]] constexpr auto LudoEnumEntries(E) { return ::EnumUtil::detail::SequentialFrom<E>(__VA_ARGS__); }

#define LUDO_ENUM_ENTRIES(E, ...) \
  [[maybe_unused]] constexpr auto LudoEnumEntries(E) { return std::to_array<EnumEntry<E>>({__VA_ARGS__}); }

#define LUDO_ENUM_NAMES_IN_CLASS(E, ...) \
  friend constexpr auto LudoEnumEntries(E) { return ::EnumUtil::detail::SequentialFrom<E>(__VA_ARGS__); }

#define LUDO_ENUM_ENTRIES_IN_CLASS(E, ...) \
  friend constexpr auto LudoEnumEntries(E) { return std::to_array<EnumEntry<E>>({__VA_ARGS__}); }
