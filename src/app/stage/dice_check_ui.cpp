/*
 * Lets the player check a finished online match's dice against its published record.
 * PrepareForMatch builds the record's address and passes it to Prepare, which shows the button and
 * fetches the record once for the face statistics. A click fetches it again, checks it and shows
 * the findings. Both requests call back into this object, so their ids are kept: zero means none
 * is running, and OnDestroy cancels what is left.
 */
#include "app/stage/dice_check_ui.h"

#include <string>

#include "app/room/main_user_data_info.h"
#include "app/room/room_manager.h"
#include "app/stage/dice_face_stats.h"
#include "data/config_manager.h"
#include "data/localize_manager.h"
#include "engine/game_object.h"
#include "match/rules/dice_proof.h"
#include "ui/label.h"
#include "util/string_util.h"

namespace {

// Without the text table the key itself is shown.
std::string Txt(std::string_view key) {
  const LocalizeManager* texts = LocalizeManager::Get();
  return texts ? texts->GetTXT(key) : std::string(key);
}

// Findings shown at most; the rest are counted.
constexpr std::size_t kFindingsShown = 3;

std::string FindingText(const rules::DiceMismatch& m) {
  using Kind = rules::DiceMismatch::Kind;
  const int roll = static_cast<int>(m.position);  // the record's index, as `ludo verify-dice` names it
  switch (m.kind) {
    case Kind::NotRevealed:
      return Txt("Dice_CheckNotOver");
    case Kind::Commitment:
      return Txt("Dice_CheckCommitment");
    case Kind::Face:
      return StringUtil::Format(Txt("Dice_CheckFace"), roll, m.roll.face, m.expected);
    case Kind::Index:
    case Kind::Player:
    case Kind::ChanceFace:
      return StringUtil::Format(Txt("Dice_CheckRollInvalid"), roll, m.roll.order);
  }
  return {};
}

}  // namespace

std::string DiceCheckUI::RecordUrl(const std::string& contentBase, std::int32_t room) {
  // An empty address means there is no record to check, and Prepare then leaves the button hidden.
  if (contentBase.empty() || room <= 0) return {};
  std::string base = contentBase;
  while (!base.empty() && base.back() == '/') base.pop_back();
  // Trailing slashes are gone by now, so a base with or without them gives the same address,
  // ending in "/matches/42" for room 42.
  return base + "/matches/" + std::to_string(room);
}

std::string DiceCheckUI::ResultText(const rules::DiceRecord& /*record*/, const rules::DiceCheck& check) {
  if (check.ok()) return StringUtil::Format(Txt("Dice_CheckAll"), static_cast<int>(check.rolls));
  std::string text;
  for (std::size_t i = 0; i < check.mismatches.size() && i < kFindingsShown; ++i) {
    text += (i ? "\n" : "") + FindingText(check.mismatches[i]);
  }
  if (check.mismatches.size() > kFindingsShown) {
    // Five mismatches give three lines of findings and a last line that counts the other 2.
    text += "\n" + StringUtil::Format(Txt("Dice_CheckMore"), static_cast<int>(check.mismatches.size() - kFindingsShown));
  }
  return text;
}

void DiceCheckUI::SetText(const std::string& text) {
  if (ui::Label* l = resultLabel.Get()) {
    l->SetText(text);
    // An empty text also hides the label, which is how Hide clears the result.
    l->gameObject()->SetActive(!text.empty());
  }
}

void DiceCheckUI::Hide() {
  m_url.clear();
  SetText("");
  if (eng::GameObject* b = button.Get()) b->SetActive(false);
}

void DiceCheckUI::Prepare(const std::string& url, std::int64_t myUid) {
  // Starting from the hidden state removes the previous match's result, even when there is no new
  // address.
  Hide();
  if (url.empty()) return;
  m_url = url;
  m_uid = myUid;
  if (eng::GameObject* b = button.Get()) b->SetActive(true);
  // The profile's face statistics take this match's record once.
  eng::HttpClient& http = eng::Http::Get();
  // An unfinished request for an earlier match is dropped, so its answer cannot be counted under
  // the uid just stored.
  if (m_counting) http.Cancel(m_counting);
  m_counting = http.Get(url, [this](const eng::HttpResponse& r) {
    m_counting = 0;
    if (!r.ok()) return;
    // Only a record that parses and passes the whole check reaches the statistics; anything else
    // is ignored without a message.
    if (const auto record = rules::DiceRecordFromJson(r.body, nullptr); record && rules::CheckDiceRecord(*record).ok()) {
      DiceFaceStats::AddMatch(m_uid, *record);
    }
  });
}

void DiceCheckUI::PrepareForMatch(GameType type) {
  // Other match types have no address built for them, so the button stays hidden.
  if (type != GameType::Online && type != GameType::Friend) {
    Hide();
    return;
  }
  const ConfigManager* config = ConfigManager::Get();
  const std::string base = config && config->mLocalData ? config->mLocalData->CdnUrl : std::string();
  const RoomManager* rooms = RoomManager::Get();
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  // Missing managers or settings turn into an empty base or room 0, for which RecordUrl returns an
  // empty address.
  Prepare(RecordUrl(base, rooms ? rooms->m_roomNumber : 0), user ? user->m_basicInfo.iUid : 0);
}

void DiceCheckUI::OnClick_CheckDice() {
  // Further clicks are ignored while a check is running.
  if (m_url.empty() || m_checking) return;
  SetText(Txt("Dice_Checking"));
  m_checking = eng::Http::Get().Get(m_url, [this](const eng::HttpResponse& r) {
    m_checking = 0;
    if (!r.ok()) {
      SetText(Txt("Dice_CheckFailed"));
      return;
    }
    const auto record = rules::DiceRecordFromJson(r.body, nullptr);
    // An unreadable record shows the same message as a failed download; mismatches are reported
    // only for a record that parsed.
    if (!record) {
      SetText(Txt("Dice_CheckFailed"));
      return;
    }
    SetText(ResultText(*record, rules::CheckDiceRecord(*record)));
  });
}

void DiceCheckUI::OnDestroy() {
  eng::HttpClient& http = eng::Http::Get();
  // The callbacks hold a plain pointer to this object, so neither may run after it is gone.
  if (m_checking) http.Cancel(m_checking);
  if (m_counting) http.Cancel(m_counting);
  m_checking = m_counting = 0;
}
