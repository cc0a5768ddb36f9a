/*
 * Reads and writes the sound switches and sign-in identifiers through PlatformManager::Store(),
 * saving after each write. BGMSound and EffectSound mirror the stored switches: the getters reread
 * the store and refresh them, and the setters write the store before the field. Awake fills the
 * fields without touching the sound.
 */
#include "data/option_manager.h"

#include "data/platform_manager.h"
#include "data/sound_manager.h"

namespace {

bool ReadSwitch(std::string_view key) { return PlatformManager::Store().GetInt(key, 1) == 1; }

void WriteSwitch(std::string_view key, bool on) {
  eng::KeyValueStore& store = PlatformManager::Store();
  store.SetInt(key, on ? 1 : 0);
  store.Save();
}

void WriteText(std::string_view key, const std::string& value) {
  eng::KeyValueStore& store = PlatformManager::Store();
  store.SetString(key, value);
  store.Save();
}

}  // namespace

void OptionManager::Awake() {
  BGMSound = ReadSwitch(BGMSound_Option_Key);
  EffectSound = ReadSwitch(EffectSound_Option_Key);
}

void OptionManager::Initialize() {
  // The getter's result is fed to the setter for its side effects. With no stored key the getter
  // gives true, so this stores 1 and calls SetBgmMute(false).
  SetBGMSoundOption(GetBGMSoundOption());
  SetEffectSoundOption(GetEffectSoundOption());
}

bool OptionManager::GetBGMSoundOption() {
  BGMSound = ReadSwitch(BGMSound_Option_Key);
  return BGMSound;
}

void OptionManager::SetBGMSoundOption(bool bOn) {
  WriteSwitch(BGMSound_Option_Key, bOn);
  BGMSound = bOn;
  // Without a SoundManager the choice is still stored, and a later Initialize can apply it.
  if (SoundManager* sound = SoundManager::Get()) sound->SetBgmMute(!bOn);
}

bool OptionManager::GetEffectSoundOption() {
  EffectSound = ReadSwitch(EffectSound_Option_Key);
  return EffectSound;
}

void OptionManager::SetEffectSoundOption(bool bOn) {
  WriteSwitch(EffectSound_Option_Key, bOn);
  EffectSound = bOn;
}

std::string OptionManager::GetLastLoginPCID() const { return PlatformManager::Store().GetString(LastLoginPCID_Key); }

void OptionManager::SetLastLoginPCID(const std::string& id) { WriteText(LastLoginPCID_Key, id); }

std::string OptionManager::GetLastLoginGuestID() const {
  return PlatformManager::Store().GetString(LastLoginGuestID_Key);
}

void OptionManager::SetLastLoginGuestID(const std::string& id) { WriteText(LastLoginGuestID_Key, id); }

bool OptionManager::GetEffectSoundOptionStored() { return ReadSwitch(EffectSound_Option_Key); }
