#pragma once

// What the login and account reactions of Channel_Receiver do in the application shell, which sits
// above the network layer: the user data, the profile popup, scene changes and quitting. The shell
// implements it and hands the receiver a provider; without one (tools, tests of the receive path)
// those steps are skipped and logged.

#include <cstdint>

#include "net/wire/messages.h"
#include "net/wire/records.h"

class IAccountShell {
 public:
  virtual ~IAccountShell() = default;

  // Ends the application (the confirm action of the key-exchange refusal boxes).
  virtual void ApplicationQuit() = 0;
  // The signed-in user's record becomes `info` (login, registration and edit replies).
  virtual void SetBasicInfo(const USER_BASIC_INFO& info) = 0;
  // Loads the lobby scene.
  virtual void EnterLobby() = 0;
  // Opens the profile popup; with no nickname stored yet it opens in registration mode.
  virtual void OpenProfilePopup() = 0;
  virtual void CloseProfilePopup() = 0;
  // The user's picture or profile changed (after an edit).
  virtual void UserPhotoComplete() = 0;
  // Level, experience and win/loss counts pushed by the server.
  virtual void SetUserGameInfo(const SC_USER_GAME_INFO& info) = 0;
  // Coins and crystals pushed by the server: the user data, the room's player list and, in a match,
  // the user's own player panel.
  virtual void SetMoney(std::int32_t gameMoney, std::int32_t cash) = 0;
  // The lobby counters and equipped accessories of the lobby-enter reply, then the lobby refresh.
  virtual void SetLobbyInfo(const SC_LOBBY_ENTER_RES& info) = 0;
  // Opens the daily-bonus popup with the day and the amounts.
  virtual void OpenDailyBonus(std::int16_t day, std::int32_t coin, std::int32_t nextCoin) = 0;
  // After the account was connected to the game service: signs out of the outside services and
  // loads the login scene, which signs in again.
  virtual void ReLogin() = 0;
};
