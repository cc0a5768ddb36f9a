/*
 * Loads files below one root folder and paints images through callbacks registered by path prefix.
 * LoadText builds on LoadBytes, which uses ResolvePath to check the path and try each of
 * kExtensions under Root(). Painting is a separate route that does not consult those files. The
 * root and the painters share one static State without a lock, so calls must not overlap across
 * threads.
 */
#include "engine/resources.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "util/debug_util.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

struct PainterEntry {
  std::string prefix;
  Resources::Painter painter;
};

struct State {
  bool rootChosen = false;
  fs::path root;
  std::vector<PainterEntry> painters;
};

State& S() {
  static State state;
  return state;
}

// Returns an empty path on failure, which makes the search loop in DefaultRoot end at once.
fs::path ExecutableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

fs::path DefaultRoot() {
  // A variable that is set but empty counts as unset; any other value is taken without checking
  // that the folder exists.
  if (const char* env = std::getenv("LUDO_RESOURCES"); env && *env) return fs::path(env);
  std::error_code ec;
  // Made absolute so that a later change of working directory does not move the root.
  if (fs::is_directory("resources", ec)) return fs::absolute("resources", ec);
  // A built binary sits a few folders below the checkout (build/<preset>/src/main/ludo): look for
  // the shipped "resources" folder in the executable's folder and each folder above it.
  for (fs::path dir = ExecutableDir(); !dir.empty(); dir = dir.parent_path()) {
    const fs::path candidate = dir / "resources";
    // Asking for the Table subfolder avoids stopping at an unrelated folder that is also called
    // resources.
    if (fs::is_directory(candidate / "Table", ec)) return candidate;
    // The parent of the root path is itself, so without this break the loop would not end.
    if (dir == dir.root_path()) break;
  }
  return fs::path("resources");
}

// An empty file gives an empty vector; nullopt means that opening or reading failed.
std::optional<std::vector<std::uint8_t>> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

}  // namespace

void Resources::SetRoot(fs::path root) {
  S().root = std::move(root);
  S().rootChosen = true;
}

const fs::path& Resources::Root() {
  State& s = S();
  // The search runs once and its result is kept, even when it is only the fallback.
  if (!s.rootChosen) {
    s.root = DefaultRoot();
    s.rootChosen = true;
  }
  return s.root;
}

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  // The <= lets the empty part after a trailing slash be checked: for "a/" start becomes 2, equal
  // to the size, and the path is refused. "a//b" and "../a" fail too, while "a/b" passes.
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<fs::path> Resources::ResolvePath(std::string_view resourcePath) {
  if (!IsSafePath(resourcePath)) {
    DebugUtil::Error("Resources: refused resource path '" + std::string(resourcePath) + "'");
    return std::nullopt;
  }
  const fs::path& root = Root();
  // When files differ only in extension, the earliest entry of kExtensions wins.
  for (const char* ext : kExtensions) {
    const fs::path candidate = root / (std::string(resourcePath) + ext);
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view resourcePath) {
  const auto path = ResolvePath(resourcePath);
  // A missing file is not logged here, unlike one that exists but cannot be read.
  if (!path) return std::nullopt;
  auto data = ReadFile(*path);
  if (!data) DebugUtil::Error("Resources: cannot read " + path->string());
  return data;
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath) {
  auto bytes = LoadBytes(resourcePath);
  if (!bytes) return std::nullopt;
  std::string text(bytes->begin(), bytes->end());
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a UTF-8 byte-order mark is not text
  return text;
}

void Resources::RegisterPainter(std::string prefix, Painter painter) {
  auto& painters = S().painters;
  for (auto& p : painters) {
    // Replacing keeps one entry per prefix, so the longest match in FindPainter is never a tie.
    if (p.prefix == prefix) {
      p.painter = std::move(painter);
      return;
    }
  }
  painters.push_back({std::move(prefix), std::move(painter)});
}

void Resources::ClearPainters() { S().painters.clear(); }

namespace {
// Of the prefixes "ui/" and "ui/icons/", the path "ui/icons/a" gets the second. The result points
// into the painters vector, so registering or clearing painters can invalidate it.
const PainterEntry* FindPainter(std::string_view path) {
  const PainterEntry* best = nullptr;
  for (const auto& p : S().painters) {
    if (path.starts_with(p.prefix) && (!best || p.prefix.size() > best->prefix.size())) best = &p;
  }
  return best;
}
}  // namespace

bool Resources::HasPainter(std::string_view resourcePath) { return FindPainter(resourcePath) != nullptr; }

std::optional<Image> Resources::Paint(std::string_view resourcePath) {
  const PainterEntry* p = FindPainter(resourcePath);
  // Calling an empty std::function would throw, so an entry without a painter yields no image.
  if (!p || !p->painter) return std::nullopt;
  const Painter painter = p->painter;  // a copy: the painter may register painters while it runs
  return painter(resourcePath);
}

}  // namespace eng
