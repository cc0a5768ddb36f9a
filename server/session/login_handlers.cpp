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
constexpr std::size_t kMaxNationCodeLength = wire::kNationCode.units;
constexpr std::size_t kMaxPicUrlLength = wire::kPictureUrl.units;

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

int32_t WaitSeconds(int64_t at, int64_t now) {
  return static_cast<int32_t>(std::clamp<int64_t>(at - now, 0, INT32_MAX));
}

}  // namespace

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
      return false;
    default:
      return IsPlatformLoginType(type) && m_context.options.trustPlatformIds;
  }
}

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
  m_key = res.iEncryptKey;
  m_state = State::WaitLogin;
  return true;
}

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
  const auto uid = FindLogin(m.bFlatformType, m.szFlatformId, key);
  if (!uid) {
    res.sErrorCode = codes::kNoAccount;
    Send(SC_LOGIN_RES::kPacketId, res);
    m_pendingLogin = key;
    m_state = State::NeedsRegistration;
    return true;
  }
  const auto account = m_context.storage.LoadAccount(*uid);
  if (!account) {
    res.sErrorCode = codes::kStorageFailed;
    Send(SC_LOGIN_RES::kPacketId, res);
    return Finish("account " + std::to_string(*uid) + " could not be read");
  }
  res.sErrorCode = codes::kOk;
  res.userBasicInfo = BasicInfo(*account);
  Send(SC_LOGIN_RES::kPacketId, res);
  EnterAccount(*account);
  return true;
}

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
  const CreateResult created = m_context.storage.CreateAccount(n);
  if (created.status == StoreStatus::NicknameTaken) {
    return refuse(codes::kNicknameTaken);
  }
  if (created.status == StoreStatus::LoginTaken) {
    // Another connection registered this id in the meantime: this one must sign in again.
    return refuse(codes::kNotYourAccount);
  }
  const auto account = created.status == StoreStatus::Ok ? m_context.storage.LoadAccount(created.uid) : std::nullopt;
  if (!account) {
    return refuse(codes::kStorageFailed);
  }
  LogInfo("session " + std::to_string(m_id) + ": registered account " + std::to_string(account->uid));
  res.sErrorCode = codes::kOk;
  res.userBasicInfo = BasicInfo(*account);
  Send(SC_MEMBER_REGIST_RES::kPacketId, res);
  EnterAccount(*account);
  return true;
}

bool Session::OnMemberEditReq(const CS_MEMBER_EDIT_REQ& m) {
  SC_MEMBER_EDIT_RES res;
  // A refusal answers the code alone and leaves the session where it is.
  auto refuse = [&](int16_t code) {
    res.sErrorCode = code;
    Send(SC_MEMBER_EDIT_RES::kPacketId, res);
    return true;
  };
  if (m.iUid != m_uid) {
    LogWarn("session " + std::to_string(m_id) + ": account " + std::to_string(m_uid) + " tried to edit account " +
            std::to_string(m.iUid));
    return refuse(codes::kNotYourAccount);
  }
  if (!NicknameRules::IsAcceptableProfileText(m.szNationCode, kMaxNationCodeLength) ||
      !NicknameRules::IsAcceptableProfileText(m.szPicImgUrl, kMaxPicUrlLength)) {
    return refuse(codes::kProfileInvalid);
  }
  const StoreStatus status = m_context.storage.UpdateProfile(m_uid, m.szNationCode, m.szPicImgUrl, m.bAvatarIcon);
  const auto account = status == StoreStatus::Ok ? m_context.storage.LoadAccount(m_uid) : std::nullopt;
  if (!account) {
    return refuse(codes::kStorageFailed);
  }
  res.sErrorCode = codes::kOk;
  res.userBasicInfo = BasicInfo(*account);
  Send(SC_MEMBER_EDIT_RES::kPacketId, res);
  return true;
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
  const auto economy = LoadFreshEconomy();
  const std::optional<LobbyCounters> counters =
      economy ? std::optional<LobbyCounters>(economy->counters) : std::nullopt;
  if (!counters) return Fail("account " + std::to_string(m_uid) + " has no lobby counters");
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

bool Session::OnConnectAccountReq(const CS_CONNECTACCOUNT_REQ& m) {
  SC_CONNECTACCOUNT_RES res;
  if (!IsPlatformLoginType(m.byPlatformType) || !m_context.options.trustPlatformIds) {
    res.sErrorCode = codes::kLoginRefused;
  } else if (m.strPlatformId.empty() || m.strPlatformId.size() > kMaxIdLength) {
    res.sErrorCode = codes::kBadId;
  } else {
    const LoginKey key = KeyOf(m.byPlatformType, m.strPlatformId);
    FindLogin(m.byPlatformType, m.strPlatformId, key);  // an unkeyed row of the id is keyed first
    switch (m_context.storage.LinkLogin(m_uid, key)) {
      case StoreStatus::Ok: res.sErrorCode = codes::kOk; break;
      case StoreStatus::LoginTaken: res.sErrorCode = codes::kAlreadyLinked; break;
      default: res.sErrorCode = codes::kStorageFailed; break;
    }
  }
  Send(SC_CONNECTACCOUNT_RES::kPacketId, res);
  return true;
}

LoginKey Session::KeyOf(uint8_t type, std::string_view id) const {
  return MakeLoginKey(type, id, m_context.idSecret);
}

std::optional<int32_t> Session::FindLogin(uint8_t type, std::string_view id, const LoginKey& keyed) {
  if (const auto uid = m_context.storage.FindLogin(keyed)) return uid;
  if (!m_context.idSecret) return std::nullopt;
  const LoginKey unkeyed = MakeLoginKey(type, id);
  const auto uid = m_context.storage.FindLogin(unkeyed);
  if (!uid) return std::nullopt;
  if (m_context.storage.RekeyLogin(unkeyed, keyed) == StoreStatus::Ok) {
    LogInfo("account " + std::to_string(*uid) + ": a " + LoginTypeName(type) + " id moved to the keyed hash");
  } else {
    LogError("account " + std::to_string(*uid) + ": a " + LoginTypeName(type) + " id could not move to the keyed hash");
  }
  return uid;
}

void Session::EnterAccount(const Account& account) {
  m_uid = account.uid;
  m_state = State::Lobby;
  m_pendingLogin = {};
  PushGameInfo(account);
  PushMoneyInfo(account);
  m_context.pendingLoginTimes.push_back({account.uid, m_context.unixNow()});
  LogInfo("session " + std::to_string(m_id) + " signed in as account " + std::to_string(account.uid));
  if (m_context.onSignedIn) m_context.onSignedIn(*this, account.uid);
  if (m_context.rooms) m_context.rooms->OnSignedIn(*this);
}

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

void Session::PushMoneyInfo(const Account& a) {
  SC_USER_MONEY_INFO info;
  info.iGameMoney = a.gameMoney;
  info.iCash = a.cash;
  Send(SC_USER_MONEY_INFO::kPacketId, info);
}

}  // namespace server
