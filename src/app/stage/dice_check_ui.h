#pragma once

// "Check the dice" on the result screen of an online match: downloads the match's dice record from the
// content server (/matches/{room} beside the remote configuration), recomputes the commitment and every
// face, and shows whether all rolls match or which one does not. Opening the screen also fetches the
// record once to add the player's own faces to the profile's statistics.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/http_client.h"
#include "match/rules/match_vocabulary.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace rules {
struct DiceCheck;
struct DiceRecord;
}  // namespace rules

class DiceCheckUI : public eng::Component {
 public:
  eng::Handle<eng::GameObject> button;
  eng::Handle<ui::Label> resultLabel;

  // The record's address for a finished online match ("<content>/matches/<room>"); empty when unknown.
  static std::string RecordUrl(const std::string& contentBase, std::int32_t room);

  // Shows the button for this match (and fetches the record for the statistics); an empty URL hides it.
  void Prepare(const std::string& url, std::int64_t myUid);
  // For the result screen of a match of this type: an online or friend match checks the record of the
  // room it was played in, at the content address the client knows; any other match hides the button.
  void PrepareForMatch(GameType type);
  void Hide();
  void OnClick_CheckDice();

  // The text shown for a downloaded record (localized).
  static std::string ResultText(const rules::DiceRecord& record, const rules::DiceCheck& check);

  const std::string& url() const { return m_url; }
  bool checking() const { return m_checking != 0; }

  void OnDestroy() override;

 private:
  void SetText(const std::string& text);
  std::string m_url;
  std::int64_t m_uid = 0;
  eng::HttpRequestId m_checking = 0;
  eng::HttpRequestId m_counting = 0;
};
