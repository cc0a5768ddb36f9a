/*
 * Gives MonoSingleton's Get() its two helpers: one turns a type into a short readable name, the
 * other logs the duplicate-instance error.
 */
#include "engine/singletons.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "util/debug_util.h"

namespace eng::detail {

std::string TypeDisplayName(const std::type_info& type) {
  int status = 0;
  // The demangled text is allocated with malloc, hence std::free; if demangling fails, the mangled
  // name is used instead.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
  // Drop the namespaces (not those inside template arguments): "ns::Foo<a::B>" -> "Foo<a::B>".
  int angle = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<') ++angle;
    if (name[i] == '>') --angle;
    // The last match wins: in "eng::Door" the colons sit at 3 and 4, so start becomes 5.
    if (angle == 0 && name[i] == ':' && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

void ReportDuplicateSingleton() {
  DebugUtil::Error(
      "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the "
      "scene might fix it.");
}

}  // namespace eng::detail
