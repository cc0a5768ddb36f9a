// The handlers of signing in and of the account: key exchange, login, registration, profile edit,
// lobby enter and account linking. Each runs only in the states its line of the dispatch table
// (Session::RouteOf) allows.

#include <algorithm>

#include "log/log.h"
#include "rooms/room_service.h"
#include "net/wire/limits.h"
#include "net/wire/messages.h"
#include "session/error_codes.h"
#include "session/identity.h"
#include "util/nickname_rules.h"
#include "session/session.h"

namespace server {

namespace {

// The reader already refuses texts past the wire's limits; these bound what is stored the same way.
constexpr std::size_t kMaxIdLength = wire::kPlatformId.units;
// Both profile limits go to IsAcceptableProfileText in registration and in profile edit alike, so
// a text that one accepts the other accepts too.
constexpr std::size_t kMaxNationCodeLength = wire::kNationCode.units;
constexpr std::size_t kMaxPicUrlLength = wire::kPictureUrl.units;

// Builds the block that the login, registration and profile edit answers share, so a field added
// here reaches all three.
USER_BASIC_INFO BasicInfo(const Account& a) {
  USER_BASIC_INFO info;
  info.iUid = a.uid;
  info.szNickname = a.nickname;
  info.szNationCode = a.nationCode;
  info.szPicUrl = a.picUrl;
  info.bAvatarIcon = a.avatarIcon;
  info.iLevel = a.level;
  info.iGameMoney = a.gameMoney;
  info.iCash = a.cash;
  return info;
}

// Turns a point in time into the seconds left until it: at 1000 and now 940 give 60, and a time
// already past, such as at 0, gives 0. The clamp is done in 64 bits before the cast, so a very
// distant time gives INT32_MAX and does not wrap to a negative wait.
int32_t WaitSeconds(int64_t at, int64_t now) {
  return static_cast<int32_t>(std::clamp<int64_t>(at - now, 0, INT32_MAX));
}

// On the storage worker: the account of a sign-in id; an id stored in the unkeyed form of older
// databases moves to the keyed form on the way.
std::optional<int32_t> FindLoginIn(Storage& storage, uint8_t type, std::string_view id, const LoginKey& keyed,
                                   const std::array<unsigned char, 32>* idSecret) {
  // The keyed form is tried first, so an id that has already moved costs a single lookup.
  if (const auto uid = storage.FindLogin(keyed)) return uid;
  // Without a secret the caller's key is already the unkeyed hash, and a second lookup would only
  // repeat the first.
  if (!idSecret) return std::nullopt;
  const LoginKey unkeyed = MakeLoginKey(type, id);
  const auto uid = storage.FindLogin(unkeyed);
  if (!uid) return std::nullopt;
  // The move affects only how the id is stored. If it fails, the uid found is still returned and
  // the sign-in goes on; a later lookup that misses the keyed form tries the move again.
  if (storage.RekeyLogin(unkeyed, keyed) == StoreStatus::Ok) {
    LogInfo("account " + std::to_string(*uid) + ": a " + LoginTypeName(type) + " id moved to the keyed hash");
  } else {
    LogError("account " + std::to_string(*uid) + ": a " + LoginTypeName(type) + " id could not move to the keyed hash");
  }
  return uid;
}

// What the storage part of a sign-in found.
struct SignInLookup {
  bool read = false;  // false: the storage could not answer
  // A uid without an account means that the id is known but its account could not be loaded. A
  // default-constructed lookup has read false and no account, which OnLoginReq answers with
  // kStorageFailed and not with kNoAccount.
  std::optional<int32_t> uid;
  std::optional<Account> account;
};

}  // namespace

// Decides from the server's options and the peer's address whether a login type may be used at
// all; the id itself is not looked at. The type comes raw from the message, and a value that is no
// LoginType falls to the default branch.
bool Session::LoginTypeAllowed(uint8_t type) const {
  switch (static_cast<LoginType>(type)) {
    case LoginType::GUEST:
      return true;
    case LoginType::PC_ID:
      switch (m_context.options.pcLogin) {
        case PcLogin::Off: return false;
        case PcLogin::Loopback: return m_peerIsLoopback;
        case PcLogin::Any: return true;
      }
      // Reached only if pcLogin holds none of the listed values; the login is then refused.
      return false;
    default:
      // The server cannot verify these ids itself, so being a platform type is not enough: the
      // options must also say that such ids are trusted.
      return IsPlatformLoginType(type) && m_context.options.trustPlatformIds;
  }
}

// The first step of a connection. A version mismatch is answered before Finish, so the client
// learns the reason, and the false that Finish returns stops HandleStream from handling any packet
// behind this one.
bool Session::OnEncryptKeyReq(const CS_ENCRYPT_KEY_REQ& m) {
  SC_ENCRYPT_KEY_RES res;
  if (m.iClientPacketVersion != m_context.packetVersion) {
    res.sErrorCode = codes::kPacketVersion;
    Send(SC_ENCRYPT_KEY_RES::kPacketId, res);
    return Finish("packet version " + std::to_string(m.iClientPacketVersion) + " refused (server speaks " +
                  std::to_string(m_context.packetVersion) + ")");
  }
  res.sErrorCode = codes::kOk;
  res.iServerPacketVersion = m_context.packetVersion;
  res.iEncryptKey = m_context.newKey();
  // The answer leaves unscrambled; every later body in both directions is scrambled with the key.
  Send(SC_ENCRYPT_KEY_RES::kPacketId, res);
  // Send scrambles with m_key, so this assignment must stay after it: set earlier, the key would
  // reach the client inside a body scrambled with that same key. HandlePacket opens the next
  // packet with the new value, even one from the same buffer.
  m_key = res.iEncryptKey;
  m_state = State::WaitLogin;
  return true;
}

// Has three outcomes: a known id enters its account, an unknown id keeps the connection open for
// registration, and a refusal or storage failure is answered and then ends the session.
bool Session::OnLoginReq(const CS_LOGIN_REQ& m) {
  SC_LOGIN_RES res;
  if (!LoginTypeAllowed(m.bFlatformType)) {
    res.sErrorCode = codes::kLoginRefused;
    Send(SC_LOGIN_RES::kPacketId, res);
    // A refused login ends the connection once answered; a client signs in again on a new one.
    return Finish(std::string("login type ") + LoginTypeName(m.bFlatformType) + " refused");
  }
  if (m.szFlatformId.empty() || m.szFlatformId.size() > kMaxIdLength) {
    res.sErrorCode = codes::kBadId;
    Send(SC_LOGIN_RES::kPacketId, res);
    return Finish("login id empty or too long");
  }
  const LoginKey key = KeyOf(m.bFlatformType, m.szFlatformId);
  // The job holds copies of the type, id and key because m is a local of Run and does not outlive
  // the handler. The job works on the storage and its copies alone; session members are changed in
  // the second function, once the result is back.
  StoreThen<SignInLookup>(
      [type = m.bFlatformType, id = m.szFlatformId, key, secret = m_context.idSecret](Storage& s) {
        SignInLookup found;
        found.uid = FindLoginIn(s, type, id, key, secret);
        if (found.uid) found.account = s.LoadAccount(*found.uid);
        // True when there is no such id, or when the id and its account were both found. A uid
        // whose account did not load gives false.
        found.read = !found.uid || found.account;
        return found;
      },
      SignInLookup{}, [this, key](SignInLookup found) {
        SC_LOGIN_RES res;
        if (found.read && !found.uid) {
          res.sErrorCode = codes::kNoAccount;
          Send(SC_LOGIN_RES::kPacketId, res);
          // Registration checks its own type and id against this key and stores this key as the
          // login of the new account.
          m_pendingLogin = key;
          m_state = State::NeedsRegistration;
          return true;
        }
        // What is left here is a failure of the storage; uid tells whether the account or the id
        // lookup failed, for the close reason.
        if (!found.account) {
          res.sErrorCode = codes::kStorageFailed;
          Send(SC_LOGIN_RES::kPacketId, res);
          return Finish(found.uid ? "account " + std::to_string(*found.uid) + " could not be read"
                                  : std::string("the sign-in id could not be looked up"));
        }
        res.sErrorCode = codes::kOk;
        res.userBasicInfo = BasicInfo(*found.account);
        Send(SC_LOGIN_RES::kPacketId, res);
        // Comes after the login answer because EnterAccount sends the game and money messages,
        // which the client should receive behind it.
        EnterAccount(*found.account);
        return true;
      });
  return Handled();
}

// Checks run from the id to the nickname to the profile texts, and the first that fails is
// answered. The state stays NeedsRegistration after a refusal, so the client can try again, for
// example with another nickname, on the same connection.
bool Session::OnMemberRegistReq(const CS_MEMBER_REGIST_REQ& m) {
  SC_MEMBER_REGIST_RES res;
  // A refusal answers the code alone and leaves the session where it is.
  auto refuse = [&](int16_t code) {
    res.sErrorCode = code;
    Send(SC_MEMBER_REGIST_RES::kPacketId, res);
    return true;
  };
  // Registration is for the id this connection signed in with, never another one.
  if (KeyOf(m.bFlatformType, m.szPlatformId) != m_pendingLogin) {
    return refuse(codes::kNotYourAccount);
  }
  // From here on the normalized name is used, not the one in the message: both the stored nickname
  // and its key are made from it.
  const auto nickname = NicknameRules::Normalize(m.szNickname);
  if (!nickname) {
    return refuse(codes::kNicknameInvalid);
  }
  if (!NicknameRules::IsAcceptableProfileText(m.szNationCode, kMaxNationCodeLength) ||
      !NicknameRules::IsAcceptableProfileText(m.szPicImgUrl, kMaxPicUrlLength)) {
    return refuse(codes::kProfileInvalid);
  }
  const NewAccountValues& start = m_context.tables.NewAccount();
  NewAccount n;
  n.login = m_pendingLogin;
  n.nickname = *nickname;
  n.nicknameKey = NicknameRules::Key(*nickname);
  n.nationCode = m.szNationCode;
  n.picUrl = m.szPicImgUrl;
  n.avatarIcon = m.bAvatarIcon;
  n.level = start.level;
  n.gameMoney = start.gameMoney;
  n.cash = start.cash;
  n.now = m_context.unixNow();
  n.counters.dailyBonusDay = start.dailyBonusDay;
  n.counters.dailyBonusCoin = start.dailyBonusCoin;
  n.counters.nextDailyBonusCoin = start.nextDailyBonusCoin;
  n.counters.adsFreeCount = start.adsFreeCount;
  n.counters.adsCrystalFreeCount = start.adsCrystalFreeCount;
  n.counters.spinFreeCount = start.spinFreeCount;
  n.counters.spinAdsCount = start.spinAdsCount;
  // The account is present only when creation succeeded and the new row could be read back, so the
  // check for a missing account also covers every creation status not handled by name.
  struct Registered {
    CreateResult created;
    std::optional<Account> account;
  };
  StoreThen<Registered>(
      [n = std::move(n)](Storage& s) {
        Registered r;
        r.created = s.CreateAccount(n);
        // Read back from the storage, so that the answer and EnterAccount work with the account as
        // stored.
        if (r.created.status == StoreStatus::Ok) r.account = s.LoadAccount(r.created.uid);
        return r;
      },
      Registered{}, [this](Registered r) {
        SC_MEMBER_REGIST_RES res;
        // A second refuse is needed here: the outer one refers to locals of the handler, which are
        // gone when this function runs.
        auto refuse = [&](int16_t code) {
          res.sErrorCode = code;
          Send(SC_MEMBER_REGIST_RES::kPacketId, res);
          return true;
        };
        if (r.created.status == StoreStatus::NicknameTaken) return refuse(codes::kNicknameTaken);
        // Another connection registered this id in the meantime: this one must sign in again.
        if (r.created.status == StoreStatus::LoginTaken) return refuse(codes::kNotYourAccount);
        if (!r.account) return refuse(codes::kStorageFailed);
        LogInfo("session " + std::to_string(m_id) + ": registered account " + std::to_string(r.account->uid));
        res.sErrorCode = codes::kOk;
        res.userBasicInfo = BasicInfo(*r.account);
        Send(SC_MEMBER_REGIST_RES::kPacketId, res);
        EnterAccount(*r.account);
        return true;
      });
  return Handled();
}

// Changes the nation code, picture address and avatar icon; a nickname is not part of the update.
// The route allows it only in the lobby, where EnterAccount has set m_uid.
bool Session::OnMemberEditReq(const CS_MEMBER_EDIT_REQ& m) {
  SC_MEMBER_EDIT_RES res;
  // A refusal answers the code alone and leaves the session where it is.
  auto refuse = [&](int16_t code) {
    res.sErrorCode = code;
    Send(SC_MEMBER_EDIT_RES::kPacketId, res);
    return true;
  };
  // The uid in the message is only compared. The update below uses m_uid, so the client's value
  // never selects the account.
  if (m.iUid != m_uid) {
    LogWarn("session " + std::to_string(m_id) + ": account " + std::to_string(m_uid) + " tried to edit account " +
            std::to_string(m.iUid));
    return refuse(codes::kNotYourAccount);
  }
  if (!NicknameRules::IsAcceptableProfileText(m.szNationCode, kMaxNationCodeLength) ||
      !NicknameRules::IsAcceptableProfileText(m.szPicImgUrl, kMaxPicUrlLength)) {
    return refuse(codes::kProfileInvalid);
  }
  StoreThen<std::optional<Account>>(
      [uid = m_uid, nation = m.szNationCode, pic = m.szPicImgUrl, icon = m.bAvatarIcon](Storage& s) {
        // A failed update and a failed read back both become an empty result, which is answered
        // with kStorageFailed while the session goes on.
        return s.UpdateProfile(uid, nation, pic, icon) == StoreStatus::Ok ? s.LoadAccount(uid) : std::nullopt;
      },
      std::nullopt, [this](std::optional<Account> account) {
        SC_MEMBER_EDIT_RES res;
        res.sErrorCode = account ? codes::kOk : codes::kStorageFailed;
        if (account) res.userBasicInfo = BasicInfo(*account);
        Send(SC_MEMBER_EDIT_RES::kPacketId, res);
        return true;
      });
  return Handled();
}

bool Session::OnMyBuddyIdRegist(const CS_MY_BUDDY_ID_REGIST& m) {
  // The social id registers the user for friend look-ups, which come with the friends feature; the
  // message has no answer, so it is accepted and noted.
  LogDebug("session " + std::to_string(m_id) + ": social id of type " + LoginTypeName(m.byPlatformType) +
           " announced");
  return true;
}

bool Session::OnLobbyEnterReq(const CS_LOBBY_ENTER_REQ&) {
  // The economy brings the day's counts and bonus offer up to date first.
  StoreThen<std::optional<EconomyState>>(
      [uid = m_uid, tables = m_context.economy, now = m_context.unixNow()](Storage& s) {
        return FreshEconomyIn(s, uid, tables, now);
      },
      std::nullopt, [this](std::optional<EconomyState> economy) { return AnswerLobbyEnter(economy); });
  return Handled();
}

// Without an economy state no answer is sent and the session is cut through Fail, unlike the
// handlers that answer a storage failure with a code.
bool Session::AnswerLobbyEnter(const std::optional<EconomyState>& economy) {
  const std::optional<LobbyCounters> counters =
      economy ? std::optional<LobbyCounters>(economy->counters) : std::nullopt;
  if (!counters) return Fail("account " + std::to_string(m_uid) + " has no lobby counters");
  // The clock is read again after the storage job, and once for all four waits, so they count from
  // the same moment. The client gets seconds left, not times, and its own clock need not agree
  // with the server's.
  const int64_t now = m_context.unixNow();
  SC_LOBBY_ENTER_RES res;
  res.byDayCount = counters->dailyBonusDay;
  res.iDailyBonusCoin = counters->dailyBonusCoin;
  res.iNextDailyBonusCoin = counters->nextDailyBonusCoin;
  res.byAdsFreeCount = counters->adsFreeCount;
  res.iAdsNextWaitSec = WaitSeconds(counters->adsNextAt, now);
  res.iAdsRewardCoin = m_context.tables.AdsRewardCoin();
  res.sMaxBuddiesCount = m_context.tables.MaxBuddiesCount();
  res.bySpinFreeCount = counters->spinFreeCount;
  res.iSpinNextWaitSec = WaitSeconds(counters->spinNextAt, now);
  res.byAdsCrystalFreeCount = counters->adsCrystalFreeCount;
  res.iAdsCrystalNextWaitSec = WaitSeconds(counters->adsCrystalNextAt, now);
  res.iAdsRewardCrystal = m_context.tables.AdsRewardCrystal();
  res.bySpinAdsCount = counters->spinAdsCount;
  res.iSpinAdsNextWaitSec = WaitSeconds(counters->spinAdsNextAt, now);
  res.iEquipHead = counters->equipHead;
  res.iEquipFace = counters->equipFace;
  res.iEquipNeck = counters->equipNeck;
  Send(SC_LOBBY_ENTER_RES::kPacketId, res);
  return true;
}

// Adds a further sign-in id to the account already signed in. Only platform types can be linked,
// so a guest or PC id is refused; unlike in OnLoginReq, a refusal leaves the connection open.
bool Session::OnConnectAccountReq(const CS_CONNECTACCOUNT_REQ& m) {
  SC_CONNECTACCOUNT_RES res;
  if (!IsPlatformLoginType(m.byPlatformType) || !m_context.options.trustPlatformIds) {
    res.sErrorCode = codes::kLoginRefused;
  } else if (m.strPlatformId.empty() || m.strPlatformId.size() > kMaxIdLength) {
    res.sErrorCode = codes::kBadId;
  } else {
    const LoginKey key = KeyOf(m.byPlatformType, m.strPlatformId);
    StoreThen<StoreStatus>(
        [uid = m_uid, type = m.byPlatformType, id = m.strPlatformId, key, secret = m_context.idSecret](Storage& s) {
          // Called for its side effect, so the uid it returns is dropped. Without it, an id still
          // stored under its unkeyed hash would not match the key given to LinkLogin and could be
          // linked to a second account.
          FindLoginIn(s, type, id, key, secret);  // an unkeyed row of the id is keyed first
          return s.LinkLogin(uid, key);
        },
        StoreStatus::Failed, [this](StoreStatus status) {
          SC_CONNECTACCOUNT_RES res;
          switch (status) {
            case StoreStatus::Ok: res.sErrorCode = codes::kOk; break;
            case StoreStatus::LoginTaken: res.sErrorCode = codes::kAlreadyLinked; break;
            default: res.sErrorCode = codes::kStorageFailed; break;
          }
          Send(SC_CONNECTACCOUNT_RES::kPacketId, res);
          return true;
        });
    return Handled();
  }
  // Only the two refusals above come here; the storage branch has already returned and answers
  // from its own function.
  Send(SC_CONNECTACCOUNT_RES::kPacketId, res);
  return true;
}

// Login, registration and linking all hash through here, which keeps their keys comparable. When
// the context has no secret, the result is the unkeyed form.
LoginKey Session::KeyOf(uint8_t type, std::string_view id) const {
  return MakeLoginKey(type, id, m_context.idSecret);
}

// Completes a sign-in after a login or a registration, once the success answer is sent. The uid
// and state are set first because onSignedIn and the rooms are handed this session and must find
// it already in the lobby.
void Session::EnterAccount(const Account& account) {
  m_uid = account.uid;
  m_state = State::Lobby;
  m_pendingLogin = {};
  PushGameInfo(account);
  PushMoneyInfo(account);
  // The login time is only queued in the context here, so signing in does not wait for another
  // storage job.
  m_context.pendingLoginTimes.push_back({account.uid, m_context.unixNow()});
  LogInfo("session " + std::to_string(m_id) + " signed in as account " + std::to_string(account.uid));
  if (m_context.onSignedIn) m_context.onSignedIn(*this, account.uid);
  if (m_context.rooms) m_context.rooms->OnSignedIn(*this);
}

// Sent unasked at sign-in. The experience bounds come from the table row of the account's level,
// not from the account, so a changed table shows at the next sign-in.
void Session::PushGameInfo(const Account& a) {
  const LevelRow& row = m_context.tables.Level(a.level);
  SC_USER_GAME_INFO info;
  info.sLevel = a.level;
  info.iExp = a.exp;
  info.iExpMinThisLevel = row.expMin;
  info.iExpMaxThisLevel = row.expMax;
  info.iWinCount = a.winCount;
  info.iLoseCount = a.loseCount;
  info.iWinCountAI = a.winCountAi;
  info.iLoseCountAI = a.loseCountAi;
  Send(SC_USER_GAME_INFO::kPacketId, info);
}

// Repeats the two balances that BasicInfo also carries, as a message of their own.
void Session::PushMoneyInfo(const Account& a) {
  SC_USER_MONEY_INFO info;
  info.iGameMoney = a.gameMoney;
  info.iCash = a.cash;
  Send(SC_USER_MONEY_INFO::kPacketId, info);
}

}  // namespace server
