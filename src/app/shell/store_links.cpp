/*
 * Reads each outside address from the plain settings store whenever it is asked for, keeping no
 * copy here, and hands an address to the system only when it is not empty.
 */
#include "app/shell/store_links.h"

#include "engine/application.h"
#include "engine/settings_store.h"

namespace StoreLinks {

namespace {
std::string Read(std::string_view key) { return eng::Stores::Plain().GetString(key); }
}  // namespace

std::string StorePage() { return Read(kStorePageKey); }
std::string ReviewPage() { return Read(kReviewPageKey); }
std::string OtherStorePage() { return Read(kOtherStorePageKey); }
std::string SocialPage() { return Read(kSocialPageKey); }

bool Open(const std::string& url) {
  if (url.empty()) return false;
  eng::Application::OpenURL(url);
  return true;
}

}  // namespace StoreLinks
