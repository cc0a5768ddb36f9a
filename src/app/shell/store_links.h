#pragma once

// Addresses opened outside the game: the store page, the review page, the other platform's store
// page and the social-network page. They are settings of the plain store (keys below); an address
// that is not set is not opened.

#include <string>
#include <string_view>

namespace StoreLinks {

inline constexpr std::string_view kStorePageKey = "Link_StorePage";
inline constexpr std::string_view kReviewPageKey = "Link_ReviewPage";
inline constexpr std::string_view kOtherStorePageKey = "Link_OtherStorePage";
inline constexpr std::string_view kSocialPageKey = "Link_SocialPage";

std::string StorePage();
std::string ReviewPage();
std::string OtherStorePage();
std::string SocialPage();

// Opens the address unless it is empty; false when there was nothing to open.
bool Open(const std::string& url);

}  // namespace StoreLinks
