#pragma once

// Addresses opened outside the game: the store page, the review page, the other platform's store
// page, the social-network page, the privacy page and the support mail address. Each is a setting of
// the plain store (keys below); where the store has none, the shipped value of the resource "links.ini"
// (section [Links]) holds. An address that is set nowhere is not opened.

#include <string>
#include <string_view>

namespace StoreLinks {

inline constexpr std::string_view kStorePageKey = "Link_StorePage";
inline constexpr std::string_view kReviewPageKey = "Link_ReviewPage";
inline constexpr std::string_view kOtherStorePageKey = "Link_OtherStorePage";
inline constexpr std::string_view kSocialPageKey = "Link_SocialPage";

// The address under that key (plain store first, then the shipped links).
std::string Link(std::string_view key);

std::string StorePage();
std::string ReviewPage();
std::string OtherStorePage();
std::string SocialPage();

// Opens the address unless it is empty or not a web or mail address (http, https, mailto); false when
// there was nothing to open.
bool Open(const std::string& url);

}  // namespace StoreLinks
