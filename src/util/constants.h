#pragma once

#include <string_view>

// Shared texts: resource paths (filled with StringUtil::Format) and display formats.
namespace StringConst {
inline constexpr std::string_view UN = "UN";  // nation code of a user without a country
inline constexpr std::string_view PATH_TABLE = "Table/{0}";
inline constexpr std::string_view PATH_COUNTRY_FLAG = "Texture/Flags/{0}";
inline constexpr std::string_view PATH_PICTURE = "Texture/ProfilePic/{0}";
inline constexpr std::string_view PATH_EXTRAEQUP = "Character/Add/{0}";
inline constexpr std::string_view PATH_EXTRAEQUPICON = "Character/AddIcon/{0}";
inline constexpr std::string_view TIME_FORMAT = "{0,0:00} : {1,0:00}";  // minutes : seconds
inline constexpr std::string_view MONEY_FORMAT = "{0:n0}";              // coins and crystals
}  // namespace StringConst

// Tags of the scene objects that carry the run-long managers.
namespace SW_TAG {
inline constexpr std::string_view LoginProcess = "LoginProcess";
inline constexpr std::string_view Manager = "Manager";
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Scene = "Scene";
inline constexpr std::string_view uiroot_popup = "uiroot_popup";
inline constexpr std::string_view manager_network = "manager_network";
inline constexpr std::string_view game_info = "game_info";
inline constexpr std::string_view tables = "tables";
}  // namespace SW_TAG

namespace VALUE_DEFINE {
// Seconds an unanswered request may stay pending before the watchdog reports it.
inline constexpr float SERVER_RESEND_TIME = 7.0f;
}  // namespace VALUE_DEFINE
