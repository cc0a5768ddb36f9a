/*
 * Turns the server's answers about sign-in and the account into calls on the handler's NetUi and
 * on the account shell. A sign-in is a chain: the key answer stores the key on the socket and
 * sends the login, and the login answer enters the lobby or opens the profile popup. From that
 * popup, a successful registration enters the lobby too. Apart from the two messages passed to
 * Unwired, the reactions report Handled even when the handler or shell is missing, because the
 * message itself was understood.
 */
#include <string>

#include "engine/game_object.h"
#include "net/channel_receiver.h"
#include "net/channel_sender.h"
#include "net/network_handler.h"
#include "util/debug_util.h"
#include "util/string_util.h"

namespace {

constexpr int16_t kPacketVersionMismatch = 1103;
// Code 1 depends on the message it arrives in: SC_LOGIN_RES with 1 opens the profile popup, while
// a registration or edit answer with 1 shows the duplicate nickname text. The two constants must
// not be merged or used across answers.
constexpr int16_t kNoAccount = 1;          // login: no account for this id yet
constexpr int16_t kNicknameDuplicate = 1;  // registration and edit: the nickname is taken

std::string ErrorCodeText(int16_t code) { return StringUtil::Format("ErrorCode : {0}", code); }

}  // namespace

// Looked up again on every call and null when the object carries no NetworkHandler, so callers
// test the result.
NetworkHandler* Channel_Receiver::Handler() const { return gameObject()->GetComponent<NetworkHandler>(); }

// Asks the source function for the shell each time instead of keeping a pointer. Both an unset
// source and a source that returns null end in a warning and a null result; the reaction name
// serves only that warning.
IAccountShell* Channel_Receiver::AccountShell(const char* reaction) const {
  IAccountShell* shell = m_accountShell ? m_accountShell() : nullptr;
  if (!shell) DebugUtil::Warning("[Channel_Receiver] {0}: no application shell is set", reaction);
  return shell;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_PACK_ERROR_CODE& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_CLIENT_ALIVE_RET& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_ENCRYPT_KEY_RES& message) {
  m_log.Record(message);
  NetworkHandler* handler = Handler();
  if (!handler) return HandleStatus::Handled;
  if (message.sErrorCode != 0) {
    // The client cannot talk to this server: the only way on is to quit.
    const eng::Handle<Channel_Receiver> self = eng::HandleOf(this);
    // The button can be pressed long after this method returns, so the callback holds a handle and
    // tests what it yields instead of capturing this.
    const NetUi& ui = handler->ui();
    ui.ConfirmBox(ui.Text("Error"),
                  ui.Text(message.sErrorCode == kPacketVersionMismatch ? "NotMatch_PacketVersion" : "NotMatch_Encrypt"),
                  [self] {
                    if (Channel_Receiver* receiver = self.Get()) {
                      if (IAccountShell* shell = receiver->AccountShell("SC_ENCRYPT_KEY_RES")) shell->ApplicationQuit();
                    }
                  });
    // A refused key means no login is sent, so no SC_LOGIN_RES will come to close the small
    // overlay. On success it is left for that answer.
    ui.CloseSmall();
    return HandleStatus::Handled;
  }
  // From now on every body in both directions is scrambled with this key.
  ChannelSocket* socket = handler->Get_ChannelSocket();
  if (!socket) return HandleStatus::Handled;
  // The key must be in place before LOGIN_REQ runs, since the login is the first request whose
  // body depends on it.
  socket->m_privateKey = message.iEncryptKey;
  if (Channel_Sender* sender = gameObject()->GetComponent<Channel_Sender>()) sender->LOGIN_REQ();
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_LOGIN_RES& message) {
  m_log.Record(message);
  m_joinMoved = false;  // a new connection: a refusal left behind on the old one never comes
  NetworkHandler* handler = Handler();
  if (!handler) return HandleStatus::Handled;
  const NetUi& ui = handler->ui();
  ui.CloseSmall();
  // Three outcomes: 0 stores the user's data and then enters the lobby, 1 asks for a profile, and
  // any other code, say 7, shows a box with "ErrorCode : 7".
  if (message.sErrorCode == 0) {
    if (IAccountShell* shell = AccountShell("SC_LOGIN_RES")) {
      shell->SetBasicInfo(message.userBasicInfo);
      shell->EnterLobby();
    }
  } else if (message.sErrorCode == kNoAccount) {
    if (IAccountShell* shell = AccountShell("SC_LOGIN_RES")) shell->OpenProfilePopup();
  } else {
    ui.ConfirmBox("ERROR SC_LOGIN_RES", ErrorCodeText(message.sErrorCode));
  }
  return HandleStatus::Handled;
}

// Shared ending of registration and edit, which differ only in the message name and in the shell
// method run last. On success the popup closes and the new data is stored before onSuccess, so
// that the method already finds the current user data.
HandleStatus Channel_Receiver::AnswerProfile(const char* reaction, int16_t code, const USER_BASIC_INFO& info,
                                             void (IAccountShell::*onSuccess)()) {
  NetworkHandler* handler = Handler();
  if (!handler) return HandleStatus::Handled;
  const NetUi& ui = handler->ui();
  ui.CloseLarge();
  if (code == 0) {
    if (IAccountShell* shell = AccountShell(reaction)) {
      shell->CloseProfilePopup();
      shell->SetBasicInfo(info);
      (shell->*onSuccess)();
    }
  } else if (code == kNicknameDuplicate) {
    ui.ConfirmBox(ui.Text("Error"), ui.Text("NickName_Duplicate"));  // the popup stays open
  } else {
    ui.ConfirmBox(std::string("ERROR ") + reaction, ErrorCodeText(code));
  }
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_MEMBER_REGIST_RES& message) {
  m_log.Record(message);
  return AnswerProfile("SC_MEMBER_REGIST_RES", message.sErrorCode, message.userBasicInfo, &IAccountShell::EnterLobby);
}

HandleStatus Channel_Receiver::HandlePacket(const SC_MEMBER_EDIT_RES& message) {
  m_log.Record(message);
  return AnswerProfile("SC_MEMBER_EDIT_RES", message.sErrorCode, message.userBasicInfo,
                       &IAccountShell::UserPhotoComplete);
}

HandleStatus Channel_Receiver::HandlePacket(const SC_USER_GAME_INFO& message) {
  m_log.Record(message);
  if (IAccountShell* shell = AccountShell("SC_USER_GAME_INFO")) shell->SetUserGameInfo(message);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_USER_MONEY_INFO& message) {
  m_log.Record(message);
  if (IAccountShell* shell = AccountShell("SC_USER_MONEY_INFO")) shell->SetMoney(message.iGameMoney, message.iCash);
  return HandleStatus::Handled;
}

// The overlay closes before the shell is looked up, so a missing shell cannot leave it on screen.
HandleStatus Channel_Receiver::HandlePacket(const SC_LOBBY_ENTER_RES& message) {
  m_log.Record(message);
  NetworkHandler* handler = Handler();
  if (handler) handler->ui().CloseSmall();
  IAccountShell* shell = AccountShell("SC_LOBBY_ENTER_RES");
  if (!shell) return HandleStatus::Handled;
  // A bonus of 0 means there is nothing to present today; the lobby data is set either way.
  if (message.iDailyBonusCoin > 0) {
    shell->OpenDailyBonus(message.byDayCount, message.iDailyBonusCoin, message.iNextDailyBonusCoin);
  }
  shell->SetLobbyInfo(message);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_CONNECTACCOUNT_RES& message) {
  m_log.Record(message);
  NetworkHandler* handler = Handler();
  if (!handler) return HandleStatus::Handled;
  const NetUi& ui = handler->ui();
  ui.CloseLarge();
  if (message.sErrorCode != 0) {
    ui.ConfirmBox(ui.Text("Error"), StringUtil::Format(" Fail connect social account : {0}", message.sErrorCode));
    return HandleStatus::Handled;
  }
  // The account now belongs to the game service: a fresh connection signs in with it.
  if (ChannelSocket* socket = handler->Get_ChannelSocket()) socket->Disconnect(true);
  // Reached only after a successful link, with the old connection already dropped. A refused link
  // returns earlier and keeps the current connection.
  if (IAccountShell* shell = AccountShell("SC_CONNECTACCOUNT_RES")) shell->ReLogin();
  return HandleStatus::Handled;
}
