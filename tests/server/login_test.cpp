// Signing in against the real ludo-server: key exchange, guest registration and login, the pushes,
// lobby enter, nickname rules, login types per the server's flags, profile edit and account linking.

#include <gtest/gtest.h>

#include <fstream>

#include "server/wire_client.h"
#include "support/server_process.h"

namespace {

using namespace servertest;
using test_support::ServerProcess;

// The values a new account starts with (resources/server/Table_ServerDefine.csv) and level 1's span
// (Table_ServerLevel.csv).
constexpr int32_t kStartMoney = 10000;
constexpr int32_t kStartCash = 20;
// Has to follow the level table: a change there shows up as a failure in the first test below.
constexpr int32_t kLevel1ExpMax = 300;

// What a client knows once signed in. The info comes from the login answer or the registration
// answer, whichever completed the sign-in.
struct SignedIn {
  USER_BASIC_INFO info;
  SC_USER_GAME_INFO game;
  SC_USER_MONEY_INFO money;
};

// Key exchange and login with an id that has an account; the answer and both pushes.
std::optional<SignedIn> SignIn(WireClient& c, uint8_t type, const std::string& id) {
  // Every step that goes wrong gives an empty result, so callers need only one ASSERT_TRUE.
  if (!c.KeyExchange()) return std::nullopt;
  const auto login = c.Login(type, id);
  // Answer 1, no account yet, also counts as a failure here; use RegisterNew for a new id.
  if (!login || login->sErrorCode != 0) return std::nullopt;
  const auto game = c.Expect<SC_USER_GAME_INFO>();
  const auto money = c.Expect<SC_USER_MONEY_INFO>();
  if (!game || !money) return std::nullopt;
  return SignedIn{login->userBasicInfo, *game, *money};
}

// Key exchange, login answered 1, registration; the answer and both pushes.
std::optional<SignedIn> RegisterNew(WireClient& c, uint8_t type, const std::string& id, const std::string& nickname) {
  if (!c.KeyExchange()) return std::nullopt;
  const auto login = c.Login(type, id);
  // Only answer 1 will do, so an id that already has an account fails here instead of being signed
  // in quietly.
  if (!login || login->sErrorCode != 1) return std::nullopt;
  const auto reg = c.Register(type, id, nickname);
  if (!reg || reg->sErrorCode != 0) return std::nullopt;
  const auto game = c.Expect<SC_USER_GAME_INFO>();
  const auto money = c.Expect<SC_USER_MONEY_INFO>();
  if (!game || !money) return std::nullopt;
  // Taken from the registration answer, since at the time of the login there was no account to
  // describe.
  return SignedIn{reg->userBasicInfo, *game, *money};
}

// Checks the starting values of a new account in each message that carries them, then signs in
// over a second connection to see that the account was kept.
TEST(ServerLogin, GuestRegistersThenSignsInAgainToTheSameAccount) {
  ServerProcess server;
  // Kept outside the block so that it outlives the first client, whose connection closes at the
  // end of the block.
  int32_t uid = 0;
  {
    WireClient c(server.channelPort());
    const auto key = c.KeyExchange();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->sErrorCode, 0);
    EXPECT_EQ(key->iServerPacketVersion, 1);
    EXPECT_NE(key->iEncryptKey, 0u);
    const auto login = c.Login(kGuest, "guest-5f2a9c");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->sErrorCode, 1);  // no account: registration follows
    // The blanks around the name are deliberate: the server trims them, and the answer must hold
    // plain "Alice".
    const auto reg = c.Register(kGuest, "guest-5f2a9c", "  Alice  ", "KR", 3);
    ASSERT_TRUE(reg);
    ASSERT_EQ(reg->sErrorCode, 0);
    EXPECT_GT(reg->userBasicInfo.iUid, 0);
    EXPECT_EQ(reg->userBasicInfo.szNickname, "Alice");
    EXPECT_EQ(reg->userBasicInfo.szNationCode, "KR");
    EXPECT_EQ(reg->userBasicInfo.bAvatarIcon, 3);
    EXPECT_EQ(reg->userBasicInfo.iLevel, 1);
    EXPECT_EQ(reg->userBasicInfo.iGameMoney, kStartMoney);
    EXPECT_EQ(reg->userBasicInfo.iCash, kStartCash);
    uid = reg->userBasicInfo.iUid;

    const auto game = c.Expect<SC_USER_GAME_INFO>();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->sLevel, 1);
    EXPECT_EQ(game->iExp, 0);
    EXPECT_EQ(game->iExpMinThisLevel, 0);
    EXPECT_EQ(game->iExpMaxThisLevel, kLevel1ExpMax);
    // One check on the sum stands for the four counters; the equipment check further down does the
    // same for three slots.
    EXPECT_EQ(game->iWinCount + game->iLoseCount + game->iWinCountAI + game->iLoseCountAI, 0);
    const auto money = c.Expect<SC_USER_MONEY_INFO>();
    ASSERT_TRUE(money);
    EXPECT_EQ(money->iGameMoney, kStartMoney);
    EXPECT_EQ(money->iCash, kStartCash);

    const auto lobby = c.EnterLobby();
    ASSERT_TRUE(lobby);
    // A new account is offered the first day of the daily bonus (Table_ServerDailyBonus.csv).
    EXPECT_EQ(lobby->byDayCount, 1);
    EXPECT_EQ(lobby->iDailyBonusCoin, 500);
    EXPECT_EQ(lobby->byAdsFreeCount, 5);
    EXPECT_EQ(lobby->byAdsCrystalFreeCount, 3);
    EXPECT_EQ(lobby->bySpinFreeCount, 1);
    EXPECT_EQ(lobby->bySpinAdsCount, 3);
    EXPECT_EQ(lobby->sMaxBuddiesCount, 50);
    EXPECT_EQ(lobby->iAdsNextWaitSec, 0);
    EXPECT_EQ(lobby->iEquipHead + lobby->iEquipFace + lobby->iEquipNeck, 0);
  }
  WireClient again(server.channelPort());
  const auto signedIn = SignIn(again, kGuest, "guest-5f2a9c");
  ASSERT_TRUE(signedIn);
  // The same id number shows that the login found the stored account and did not create another
  // one.
  EXPECT_EQ(signedIn->info.iUid, uid);
  EXPECT_EQ(signedIn->info.szNickname, "Alice");
  // Entering the lobby offered 500 coins but did not pay them out, so the balance is still 10000.
  EXPECT_EQ(signedIn->money.iGameMoney, kStartMoney);
}

// Pins the size of the answer on the wire, which a test that only looks at parsed fields would not
// notice changing.
TEST(ServerLogin, LobbyEnterAnswerIs53BytesAndTheInventoryIsEmpty) {
  ServerProcess server;
  WireClient c(server.channelPort());
  ASSERT_TRUE(RegisterNew(c, kGuest, "g-53", "Fiftythree"));
  ASSERT_TRUE(c.Send(CS_LOBBY_ENTER_REQ{}));
  // Receive takes whatever comes next, so this relies on RegisterNew having read both pushes
  // already.
  const auto p = c.Receive();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->header.pktId, SC_LOBBY_ENTER_RES::kPacketId);
  // 14 header bytes and 53 of body make the 67 bytes that the client that never reads leaves
  // waiting in the hostile client tests.
  EXPECT_EQ(p->bytes.size(), HEADER::SIZE + 53u);
  ASSERT_TRUE(c.Send(CS_ACCESSORY_INVEN_REQ{}));
  const auto inventory = c.Expect<SC_ACCESSORY_INVEN_RES>();
  ASSERT_TRUE(inventory);
  EXPECT_TRUE(inventory->lstInvenInfo.empty());
}

// The client's version must equal the server's. With the server at 7, a client sending 1 gets its
// answer first and is then disconnected, so it can learn the reason.
TEST(ServerLogin, AnotherPacketVersionIsAnswered1103AndTheConnectionEnds) {
  ServerProcess server({"--packet-version", "7"});
  {
    WireClient c(server.channelPort());
    const auto key = c.KeyExchange(1);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->sErrorCode, 1103);
    EXPECT_TRUE(c.WaitClosed());
  }
  // A new connection is needed, because the refused one has ended.
  WireClient ok(server.channelPort());
  const auto key = ok.KeyExchange(7);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->sErrorCode, 0);
  EXPECT_EQ(key->iServerPacketVersion, 7);
}

TEST(ServerLogin, NicknameRulesAndCaseInsensitiveUniqueness) {
  ServerProcess server;
  {
    WireClient first(server.channelPort());
    // The name stays taken after this client disconnects at the end of the block: it belongs to
    // the account, not to the session.
    ASSERT_TRUE(RegisterNew(first, kGuest, "g-bob", "Bob"));
  }
  // Code 0 means accepted, 1 taken and 2 not an allowed name.
  struct Case {
    std::string nickname;
    int16_t code;
  };
  // One registering connection tries each in turn: a refusal leaves the form open for another try.
  const Case cases[] = {
      {"bob", 1},                  // taken, whatever the case
      {" BOB ", 1},                // trimmed, then taken
      {"b", 2},                    // too short
      {"   x   ", 2},              // too short once trimmed
      {"abcdefghijklmnopq", 2},    // 17 characters
      {"tab\there", 2},            // control character
      {std::string("nul\0x", 5), 2},
      {"Zoë Ünal", 0},             // 8 characters, accented letters are fine
  };
  WireClient c(server.channelPort());
  ASSERT_TRUE(c.KeyExchange());
  const auto login = c.Login(kGuest, "g-new");
  ASSERT_TRUE(login);
  ASSERT_EQ(login->sErrorCode, 1);
  // The order matters: the one accepted name must come last, because it completes the
  // registration. The string with a NUL is built with an explicit length of 5, as it would
  // otherwise end after "nul".
  for (const Case& tc : cases) {
    const auto reg = c.Register(kGuest, "g-new", tc.nickname);
    ASSERT_TRUE(reg) << tc.nickname;
    EXPECT_EQ(reg->sErrorCode, tc.code) << tc.nickname;
  }
  WireClient other(server.channelPort());
  ASSERT_TRUE(other.KeyExchange());
  ASSERT_EQ(other.Login(kGuest, "g-other")->sErrorCode, 1);
  // Differs from the "Zoë Ünal" accepted above only in case, including Ë and Ü, so comparing ASCII
  // letters alone would let it through.
  EXPECT_EQ(other.Register(kGuest, "g-other", "ZOË ÜNAL")->sErrorCode, 1);  // folded beyond ASCII too
  // The upper limit from the allowed side; 17 characters were refused above. The same connection
  // can still register after its refusal.
  EXPECT_EQ(other.Register(kGuest, "g-other", "abcdefghijklmnop")->sErrorCode, 0);  // 16 characters
}

// The registration has to repeat both the type and the id of the login that was answered 1.
// Otherwise a client could claim an id it did not sign in with.
TEST(ServerLogin, RegistrationIsOnlyForTheIdOfTheLogin) {
  ServerProcess server;
  WireClient c(server.channelPort());
  ASSERT_TRUE(c.KeyExchange());
  ASSERT_EQ(c.Login(kGuest, "mine")->sErrorCode, 1);
  EXPECT_EQ(c.Register(kGuest, "someone-else", "Sneaky")->sErrorCode, 5);
  // The id is right here but the type is not, so the two are checked together.
  EXPECT_EQ(c.Register(kPcId, "mine", "Sneaky")->sErrorCode, 5);
  // The two refusals did not use up the registration: the matching request still succeeds on the
  // same connection.
  EXPECT_EQ(c.Register(kGuest, "mine", "Honest")->sErrorCode, 0);
  WireClient other(server.channelPort());
  ASSERT_TRUE(other.KeyExchange());
  // Answer 1 shows that the refused attempt left no account behind under the other id.
  EXPECT_EQ(other.Login(kGuest, "someone-else")->sErrorCode, 1);  // still no account
}

struct LoginTypeCase {
  const char* name;
  std::vector<std::string> flags;
  uint8_t type;
  // An allowed type gives 1 and not 0 because each case starts a new server, where "some-id" has
  // no account.
  int16_t code;  // 1: allowed (no account yet); 3: refused
};

void PrintTo(const LoginTypeCase& c, std::ostream* os) { *os << c.name; }

class ServerLoginTypes : public testing::TestWithParam<LoginTypeCase> {};

TEST_P(ServerLoginTypes, AllowedOrRefusedAsTheOperatorSays) {
  const LoginTypeCase& tc = GetParam();
  ServerProcess server(tc.flags);
  WireClient c(server.channelPort());
  ASSERT_TRUE(c.KeyExchange());
  const auto login = c.Login(tc.type, "some-id");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->sErrorCode, tc.code);
  // A refused type also ends the connection. After answer 1 it stays open for the registration, so
  // waiting for a close would only time out.
  if (tc.code != 1) {
    EXPECT_TRUE(c.WaitClosed());
  }
}

// Trusting platform ids opens the login for Google, but type 0 and the unknown type 9 are refused
// even then.
INSTANTIATE_TEST_SUITE_P(
    Flags, ServerLoginTypes,
    testing::Values(LoginTypeCase{"GuestByDefault", {}, kGuest, 1},
                    LoginTypeCase{"PcIdFromLoopbackByDefault", {}, kPcId, 1},
                    LoginTypeCase{"PcIdAny", {"--pc-login", "any"}, kPcId, 1},
                    LoginTypeCase{"PcIdOff", {"--pc-login", "off"}, kPcId, 3},
                    LoginTypeCase{"GoogleUntrusted", {}, kGoogle, 3},
                    LoginTypeCase{"FacebookUntrusted", {}, kFacebook, 3},
                    LoginTypeCase{"GoogleTrusted", {"--trust-platform-ids"}, kGoogle, 1},
                    LoginTypeCase{"NoneNever", {"--trust-platform-ids"}, 0, 3},
                    LoginTypeCase{"UnknownTypeNever", {"--trust-platform-ids"}, 9, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The account is named in the request, so the server has to compare it with the session's own. The
// test tries another user's account, then its own, and finally looks at what the other user's
// account holds.
TEST(ServerLogin, EditChangesOnlyTheOwnAccount) {
  ServerProcess server;
  WireClient victim(server.channelPort());
  const auto v = RegisterNew(victim, kGuest, "victim", "Victim");
  ASSERT_TRUE(v);
  WireClient c(server.channelPort());
  const auto me = RegisterNew(c, kGuest, "editor", "Editor");
  ASSERT_TRUE(me);

  CS_MEMBER_EDIT_REQ edit;
  // The first request is valid apart from this id, so code 5 can only be about whose account it
  // is.
  edit.iUid = v->info.iUid;
  edit.szNationCode = "XX";
  edit.bAvatarIcon = 9;
  ASSERT_TRUE(c.Send(edit));
  const auto refused = c.Expect<SC_MEMBER_EDIT_RES>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->sErrorCode, 5);

  // Sent on the same connection: a refused edit does not end the session.
  edit.iUid = me->info.iUid;
  edit.szNationCode = "BR";
  edit.bAvatarIcon = 4;
  ASSERT_TRUE(c.Send(edit));
  const auto done = c.Expect<SC_MEMBER_EDIT_RES>();
  ASSERT_TRUE(done);
  ASSERT_EQ(done->sErrorCode, 0);
  EXPECT_EQ(done->userBasicInfo.iUid, me->info.iUid);
  // The request sets no nickname, and the one given at registration must survive the edit.
  EXPECT_EQ(done->userBasicInfo.szNickname, "Editor");
  EXPECT_EQ(done->userBasicInfo.szNationCode, "BR");
  EXPECT_EQ(done->userBasicInfo.bAvatarIcon, 4);

  WireClient check(server.channelPort());
  // Signing in afresh reads what the server holds for the account, and not what the victim's open
  // session was told earlier.
  const auto victimAgain = SignIn(check, kGuest, "victim");
  ASSERT_TRUE(victimAgain);
  // "KR" and icon 1 are what the account registered with; "XX" or 9 here would mean the refused
  // edit was applied.
  EXPECT_EQ(victimAgain->info.szNationCode, "KR");
  EXPECT_EQ(victimAgain->info.bAvatarIcon, 1);
}

// Runs the same link request against two servers, one without the trust flag and one with it. The
// block ends the first server before the second starts.
TEST(ServerLogin, ConnectAccountLinksAGameServiceIdOnlyWhenTrusted) {
  {
    ServerProcess server;
    WireClient c(server.channelPort());
    ASSERT_TRUE(RegisterNew(c, kGuest, "g-link", "Linker"));
    CS_CONNECTACCOUNT_REQ req;
    req.byPlatformType = kGoogle;
    req.strPlatformId = "google-123";
    ASSERT_TRUE(c.Send(req));
    const auto res = c.Expect<SC_CONNECTACCOUNT_RES>();
    ASSERT_TRUE(res);
    // The same code that a login with an untrusted type gets.
    EXPECT_EQ(res->sErrorCode, 3);
  }
  ServerProcess server({"--trust-platform-ids"});
  WireClient c(server.channelPort());
  // Registering "g-link" again works because the second server starts without accounts;
  // RegisterNew would fail if the id were known.
  const auto me = RegisterNew(c, kGuest, "g-link", "Linker");
  ASSERT_TRUE(me);
  CS_CONNECTACCOUNT_REQ req;
  req.byPlatformType = kGoogle;
  req.strPlatformId = "google-123";
  ASSERT_TRUE(c.Send(req));
  const auto res = c.Expect<SC_CONNECTACCOUNT_RES>();
  ASSERT_TRUE(res);
  EXPECT_EQ(res->sErrorCode, 0);

  WireClient viaGoogle(server.channelPort());
  const auto signedIn = SignIn(viaGoogle, kGoogle, "google-123");
  ASSERT_TRUE(signedIn);
  // The Google id leads to the guest's account; linking adds a second way in and creates no new
  // account.
  EXPECT_EQ(signedIn->info.iUid, me->info.iUid);

  // The same id cannot be linked to a second account.
  WireClient second(server.channelPort());
  ASSERT_TRUE(RegisterNew(second, kGuest, "g-second", "Second"));
  // The request is reused unchanged, so only the account that sends it differs. Code 7 says that
  // the id already belongs to another account.
  ASSERT_TRUE(second.Send(req));
  const auto taken = second.Expect<SC_CONNECTACCOUNT_RES>();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->sErrorCode, 7);
}

TEST(ServerLogin, ANewerSignInOfTheSameAccountClosesTheOlderSession) {
  ServerProcess server;
  WireClient first(server.channelPort());
  ASSERT_TRUE(RegisterNew(first, kGuest, "twice", "Twice"));
  WireClient second(server.channelPort());
  ASSERT_TRUE(SignIn(second, kGuest, "twice"));
  // The older connection is closed by the server without having sent anything since its
  // registration.
  EXPECT_TRUE(first.WaitClosed());
  // Shows that the right one of the two was closed: the newer session is still answered.
  EXPECT_TRUE(second.EnterLobby());
}

}  // namespace

namespace {

using namespace servertest;
using test_support::ServerProcess;

TEST(ServerLogin, OptionsComeFromAConfigFileAndFlagsAfterItWin) {
  // Declared before the servers, so the directory is removed only after they have gone.
  test_support::TempDir dir;
  {
    std::ofstream config(dir / "server.conf");
    // One value is quoted and the other is not; both forms must be read. The stream closes at the
    // end of the block, which puts the text on disk before a server opens the file.
    config << "pc-login=\"off\"\npacket-version=3\n";
  }
  {
    ServerProcess server({"--config", (dir / "server.conf").string()});
    WireClient c(server.channelPort());
    // An answer of 0 to version 3 already shows that the file was read, as the default version is
    // 1.
    const auto key = c.KeyExchange(3);
    ASSERT_TRUE(key);
    ASSERT_EQ(key->sErrorCode, 0);
    const auto login = c.Login(kPcId, "typed");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->sErrorCode, 3);
  }
  // The flag comes after --config and replaces the file's "off", so the login below is answered 1
  // instead of 3.
  ServerProcess server({"--config", (dir / "server.conf").string(), "--pc-login", "loopback"});
  WireClient c(server.channelPort());
  // The version still comes from the file: a later flag replaces its own option and leaves the
  // others alone.
  ASSERT_TRUE(c.KeyExchange(3));
  const auto login = c.Login(kPcId, "typed");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->sErrorCode, 1);
}

}  // namespace

namespace {

TEST(ServerLogin, OfTwoConnectionsRegisteringOneIdOnlyTheFirstGetsTheAccount) {
  using namespace servertest;
  test_support::ServerProcess server;
  WireClient a(server.channelPort());
  WireClient b(server.channelPort());
  // Both connections must get answer 1 before either registers. That puts both in the registration
  // stage for the same id, which is the race under test.
  for (WireClient* c : {&a, &b}) {
    ASSERT_TRUE(c->KeyExchange());
    ASSERT_EQ(c->Login(kGuest, "same-device")->sErrorCode, 1);
  }
  EXPECT_EQ(a.Register(kGuest, "same-device", "FirstOne")->sErrorCode, 0);
  // The nickname is different and free, so the refusal is about the id, which got its account one
  // line earlier. The server has to look again at registration time and not rely on its answer to
  // the login.
  EXPECT_EQ(b.Register(kGuest, "same-device", "SecondOne")->sErrorCode, 5);
  WireClient c(server.channelPort());
  ASSERT_TRUE(c.KeyExchange());
  const auto login = c.Login(kGuest, "same-device");
  ASSERT_TRUE(login);
  // The name shows whose registration was kept: the second attempt neither replaced nor renamed
  // the account.
  EXPECT_EQ(login->userBasicInfo.szNickname, "FirstOne");
}

}  // namespace
