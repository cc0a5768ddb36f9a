/*
 * Turns a link key into an address, and hands an address to the system only when it starts with an
 * accepted scheme. The page getters merely fix the key; Open does no lookup, so it needs the
 * address itself and not a key.
 */
#include "app/shell/store_links.h"

#include <memory>

#include "data/ini_processor.h"
#include "engine/application.h"
#include "engine/resources.h"
#include "engine/settings_store.h"
#include "util/debug_util.h"

namespace StoreLinks {

namespace {

const INIFile* Shipped() {
  // Built on the first call and owned by this static, so callers must not delete the pointer. A
  // failed load is kept as null: it warns once and is not retried.
  static const std::unique_ptr<INIFile> links = [] {
    const std::optional<std::string> text = eng::Resources::LoadText("links.ini");
    std::unique_ptr<INIFile> file = text ? INIProcessor::ReadText(*text) : nullptr;
    if (!file) DebugUtil::Warning("StoreLinks: no shipped links");
    return file;
  }();
  return links.get();
}

std::string Read(std::string_view key) { return Link(key); }

bool OpensOutside(const std::string& url) {
  // The comparison is case-sensitive, so a scheme in capitals is refused too.
  return url.starts_with("https://") || url.starts_with("http://") || url.starts_with("mailto:");
}

}  // namespace

std::string Link(std::string_view key) {
  // An empty stored value counts as unset and falls through to the shipped address.
  std::string stored = eng::Stores::Plain().GetString(key);
  if (!stored.empty()) return stored;
  const INIFile* shipped = Shipped();
  return shipped ? shipped->GetValue("Links", key).value_or(std::string()) : std::string();
}

std::string StorePage() { return Read(kStorePageKey); }
std::string ReviewPage() { return Read(kReviewPageKey); }
std::string OtherStorePage() { return Read(kOtherStorePageKey); }
std::string SocialPage() { return Read(kSocialPageKey); }

bool Open(const std::string& url) {
  if (url.empty()) return false;
  // Only web pages and mail: a setting must never hand the system a file or a program to open.
  if (!OpensOutside(url)) {
    DebugUtil::Warning("StoreLinks: not opened (not a web or mail address): " + url);
    return false;
  }
  eng::Application::OpenURL(url);
  return true;
}

}  // namespace StoreLinks
