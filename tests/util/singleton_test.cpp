/*
 * Checks that Singleton builds its object on the first Get, returns that same pointer until
 * Delete, and builds a new one on the next Get, with or without derivation.
 */
#include "util/singleton.h"

#include <gtest/gtest.h>

namespace {

int g_constructed = 0;
int g_destroyed = 0;

class Counter : public Singleton<Counter> {
 public:
  int value = 0;
  ~Counter() { ++g_destroyed; }

 private:
  // The constructor is private, so Singleton<Counter> can only build the object as a friend.
  friend class Singleton<Counter>;
  Counter() { ++g_constructed; }
};

struct PlainThing {
  int value = 5;
};

TEST(Singleton, GetTwiceGivesTheSameInstanceAndDeleteMakesANewOne) {
  // Deletes before zeroing the counters, so that an instance left over from earlier cannot add to
  // g_destroyed.
  Counter::Delete();
  g_constructed = g_destroyed = 0;
  EXPECT_FALSE(Counter::Exists());
  EXPECT_EQ(Counter::Peek(), nullptr);

  Counter* first = Counter::Get();
  first->value = 11;
  EXPECT_EQ(Counter::Get(), first);
  EXPECT_EQ(Counter::Instance(), first);
  EXPECT_EQ(g_constructed, 1);

  Counter::Delete();
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_FALSE(Counter::Exists());
  Counter::Delete();  // deleting nothing is harmless
  EXPECT_EQ(g_destroyed, 1);

  EXPECT_EQ(Counter::Get()->value, 0);  // a fresh default-constructed instance
  EXPECT_EQ(g_constructed, 2);
  Counter::Delete();
}

TEST(Singleton, WorksWithoutDerivation) {
  PlainThing* p = Singleton<PlainThing>::Get();
  EXPECT_EQ(p->value, 5);
  p->value = 9;
  EXPECT_EQ(Singleton<PlainThing>::Get()->value, 9);
  Singleton<PlainThing>::Delete();
  EXPECT_EQ(Singleton<PlainThing>::Get()->value, 5);
  Singleton<PlainThing>::Delete();
}

}  // namespace
