// Friends in SQLite: the link's life (request, answer, removal), the refusals, and links kept across
// a reopening of the file.

#include <gtest/gtest.h>

#include "storage/sqlite_storage.h"
#include "support/temp_dir.h"

namespace {

using namespace server;

// Drives SqliteStorage directly, with accounts made by NewUser and linked by their uids. A link
// starts as a request that only its receiver sees, and becomes mutual when the receiver accepts.
// The last argument of AddFriendRequest and AnswerFriendRequest is the friend limit, so a test can
// reach it with one or two links. NewUser checks its result with EXPECT, so a failed creation is
// reported but the test runs on with the returned uid.
int32_t NewUser(SqliteStorage& s, const std::string& nick) {
  NewAccount n;
  n.login = {2, "hash-" + nick};
  n.nickname = nick;
  n.nicknameKey = nick;
  n.nationCode = "KR";
  n.now = 1700000000;
  const CreateResult r = s.CreateAccount(n);
  EXPECT_EQ(r.status, StoreStatus::Ok);
  return r.uid;
}

TEST(FriendStorage, ARequestBecomesAFriendshipOnBothSidesAndARemovalEndsIt) {
  auto s = SqliteStorage::Open(":memory:", nullptr);
  ASSERT_TRUE(s);
  const int32_t a = NewUser(*s, "a"), b = NewUser(*s, "b");
  ASSERT_EQ(s->AddFriendRequest(a, b, 10), FriendStatus::Ok);
  EXPECT_TRUE(s->LoadFriends(a).empty());
  ASSERT_EQ(s->LoadFriends(b).size(), 1u);
  EXPECT_TRUE(s->LoadFriends(b)[0].isRequest);
  EXPECT_EQ(s->LoadFriends(b)[0].account.nickname, "a");
  EXPECT_FALSE(s->AreFriends(a, b));
  // The one who answers comes first and the one who asked second, the reverse of the request
  // above.
  ASSERT_EQ(s->AnswerFriendRequest(b, a, true, 10), FriendStatus::Ok);
  EXPECT_TRUE(s->AreFriends(a, b));
  EXPECT_TRUE(s->AreFriends(b, a));
  ASSERT_EQ(s->LoadFriends(a).size(), 1u);
  EXPECT_FALSE(s->LoadFriends(a)[0].isRequest);
  EXPECT_EQ(s->LoadFriends(a)[0].account.uid, b);
  // Either side may end the link: b removes it although a asked for it.
  EXPECT_EQ(s->RemoveFriend(b, a), FriendStatus::Ok);
  EXPECT_TRUE(s->LoadFriends(a).empty());
  EXPECT_TRUE(s->LoadFriends(b).empty());
  EXPECT_EQ(s->RemoveFriend(b, a), FriendStatus::NotFriends);
}

TEST(FriendStorage, RefusalsChangeNothing) {
  auto s = SqliteStorage::Open(":memory:", nullptr);
  ASSERT_TRUE(s);
  const int32_t a = NewUser(*s, "a"), b = NewUser(*s, "b"), c = NewUser(*s, "c");
  // A waiting request does not use up the limit of 1, since b can still accept it below.
  ASSERT_EQ(s->AddFriendRequest(a, b, 1), FriendStatus::Ok);
  EXPECT_EQ(s->AddFriendRequest(a, a, 1), FriendStatus::Oneself);
  EXPECT_EQ(s->AddFriendRequest(a, 9999, 1), FriendStatus::UnknownUser);
  EXPECT_EQ(s->AddFriendRequest(a, b, 1), FriendStatus::Twice);
  // A request already waiting in the other direction counts as a duplicate too; it is not taken as
  // an acceptance.
  EXPECT_EQ(s->AddFriendRequest(b, a, 1), FriendStatus::Twice);
  EXPECT_EQ(s->AnswerFriendRequest(a, b, true, 1), FriendStatus::NoRequest);  // a asked, b answers
  ASSERT_EQ(s->AnswerFriendRequest(b, a, true, 1), FriendStatus::Ok);
  // a now has one friend of one allowed, so the code tells whose list is full: the target's when c
  // asks, the asker's own when a asks.
  EXPECT_EQ(s->AddFriendRequest(c, a, 1), FriendStatus::TargetLimit);
  EXPECT_EQ(s->AddFriendRequest(a, c, 1), FriendStatus::LimitReached);
  // b already has a as friend, so this request needs a limit of 2 to be stored.
  ASSERT_EQ(s->AddFriendRequest(c, b, 2), FriendStatus::Ok);
  EXPECT_EQ(s->AnswerFriendRequest(b, c, true, 1), FriendStatus::LimitReached);
  EXPECT_EQ(s->LoadFriends(b).size(), 2u);  // a as friend, c still asking
  // Declining adds no friend, so it succeeds under the same limit that refused the acceptance.
  ASSERT_EQ(s->AnswerFriendRequest(b, c, false, 1), FriendStatus::Ok);
  EXPECT_EQ(s->LoadFriends(b).size(), 1u);
}

TEST(FriendStorage, LinksSurviveReopening) {
  test_support::TempDir dir;
  int32_t a = 0, b = 0;
  {
    // The inner block destroys this store before the file is opened again, while the uids and the
    // directory outlive it.
    auto s = SqliteStorage::Open(dir / "f.db", nullptr);
    ASSERT_TRUE(s);
    a = NewUser(*s, "a");
    b = NewUser(*s, "b");
    ASSERT_EQ(s->AddFriendRequest(a, b, 5), FriendStatus::Ok);
    ASSERT_EQ(s->AnswerFriendRequest(b, a, true, 5), FriendStatus::Ok);
  }
  auto s = SqliteStorage::Open(dir / "f.db", nullptr);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->AreFriends(a, b));
}

}  // namespace
