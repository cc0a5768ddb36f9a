#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/services.h"

// The sound switches and the last sign-in identifiers, kept in the encrypted store (the store of
// PlatformManager::Store()). Lives on the object tagged "Manager".
class OptionManager : public eng::Component, public eng::Service<OptionManager, "Manager"> {
 public:
  static constexpr std::string_view BGMSound_Option_Key = "BGMSound_Option";
  static constexpr std::string_view EffectSound_Option_Key = "EffectSound_Option";
  static constexpr std::string_view LastLoginPCID_Key = "LastLoginPCID";
  static constexpr std::string_view LastLoginGuestID_Key = "LastLoginGuestID";

  // Reads both switches into the fields (nothing is written or applied yet).
  void Awake() override;

  // Applies both stored switches (writing them back): the music mute follows the stored switch.
  void Initialize();

  // Reads "BGMSound_Option" (absent = on; 1 = on, any other value = off) into BGMSound and returns it.
  bool GetBGMSoundOption();
  // Stores 1 or 0, sets BGMSound, and mutes the tunes when off.
  void SetBGMSoundOption(bool bOn);
  bool GetEffectSoundOption();
  // Stores 1 or 0 and sets EffectSound; effects consult it whenever they play.
  void SetEffectSoundOption(bool bOn);

  std::string GetLastLoginPCID() const;
  void SetLastLoginPCID(const std::string& id);
  std::string GetLastLoginGuestID() const;
  void SetLastLoginGuestID(const std::string& id);

  // The stored effect switch, for when no OptionManager exists.
  static bool GetEffectSoundOptionStored();

  bool BGMSound = true;
  bool EffectSound = true;
};
