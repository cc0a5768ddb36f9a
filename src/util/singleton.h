#pragma once

#include <memory>

// A plain single instance, created with T's default constructor on first use.
//
//   class TableCache : public Singleton<TableCache> { ... };   // or use Singleton<Foo> directly
//   TableCache::Get()->...;
//
// Delete() destroys the instance; the next Get() makes a fresh one. Pointers obtained earlier dangle
// after Delete(), so do not keep them. Main thread only: nothing here is guarded.
// A T with a private constructor can befriend Singleton<T>.
template <class T>
class Singleton {
 public:
  static T* Get() {
    if (!s_instance) s_instance.reset(new T());
    return s_instance.get();
  }
  static T* Instance() { return Get(); }
  // The instance if one exists, without creating it.
  static T* Peek() { return s_instance.get(); }
  static bool Exists() { return s_instance != nullptr; }
  static void Delete() {
    // Detach first so that T's destructor sees no instance.
    std::unique_ptr<T> old = std::move(s_instance);
    old.reset();
  }

 protected:
  Singleton() = default;
  ~Singleton() = default;

 private:
  static inline std::unique_ptr<T> s_instance;
};
