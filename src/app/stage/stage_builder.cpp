/*
 * Builds the object tree of a stage with 4, 5 or 6 areas: backdrop, board, coins, camera, seat
 * panels, die, top bar and popups. Build creates the Scene_Stage first, then fills the handles on
 * it and on the IngameUIHandler, through which the parts reach each other later. The match does
 * not exist yet at that time, so callbacks hold handles or ask Scene_Stage::Current() when they
 * run, and none keeps a match pointer. Positions are in a 720 by 1280 screen with y growing
 * downwards, except under BoardRoot, where they count from the board's centre.
 */
#include "app/stage/stage_builder.h"

#include <algorithm>
#include <functional>
#include <string>

#include "app/popup/ui_popup_handler.h"
#include "app/room/game_data_info.h"
#include "data/sound_manager.h"
#include "data/localize_manager.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/object_util.h"
#include "match/board_manager.h"
#include "match/ingame_manager.h"
#include "match/match_setup.h"
#include "match/marker_com.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "match/rules/board_topology.h"
#include "app/stage/camera_controller.h"
#include "app/stage/coin.h"
#include "app/stage/dice_com.h"
#include "app/stage/goal_gem_effect.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/ingame_profile_ui.h"
#include "app/stage/level_up_ui.h"
#include "app/stage/marker_presenter.h"
#include "app/stage/match_cues.h"
#include "app/stage/online_player_ui.h"
#include "app/stage/player_ui.h"
#include "app/stage/dice_check_ui.h"
#include "app/stage/result_ui.h"
#include "app/stage/save_game_popup.h"
#include "app/stage/scene_stage.h"
#include "app/stage/seat_status.h"
#include "app/stage/stage_build_kit.h"
#include "app/stage/online_stage_builder.h"
#include "app/stage/stage_widgets.h"
#include "app/stage/top_panel_ui.h"
#include "ui/art/palette.h"
#include "ui/art/views.h"
#include "ui/button.h"
#include "ui/camera.h"
#include "ui/controls.h"
#include "ui/label.h"
#include "ui/sprite.h"
#include "ui/tween.h"

namespace StageBuilder {

namespace {

using eng::GameObject;

using kit::AddButton;
using kit::AddDim;
using kit::AddLabel;
using kit::AddAutoPlayButton;
using kit::AddTurnHighlight;
using kit::TurnHighlight;
using kit::kScreen;
using kit::Obj;
using kit::U;

// The card's size. The offsets inside BuildLocalPanel are fixed numbers that fit it, so a new size
// needs new offsets.
constexpr Vec2 kPanelSize{216.0f, 104.0f};

// The place of one panel: the board area it belongs to, counted from 1, the x of its centre, and
// whether it stands in the top or the bottom row.
struct PanelSlot {
  int area;
  float x;
  bool top;
};

// Area 1 is at the lower left and the numbers run clockwise. With 6 seats the top row reads 2, 3,
// 4 and the bottom row 1, 6, 5; with 5 seats the bottom middle stays free; any other count gets
// the four corners.
std::vector<PanelSlot> PanelSlots(int seats) {
  if (seats == 6) return {{2, 125, true}, {3, 360, true}, {4, 595, true}, {1, 125, false}, {6, 360, false}, {5, 595, false}};
  if (seats == 5) return {{2, 125, true}, {3, 360, true}, {4, 595, true}, {1, 125, false}, {5, 595, false}};
  return {{2, 125, true}, {3, 595, true}, {1, 125, false}, {4, 595, false}};
}

// The rank badge and "Out" tag of a seat, hidden until the seat is done.
SeatStatusView* AddSeatStatus(GameObject* parent, Vec2 pos, float badgeSize, std::function<const Player*()> seat) {
  // Depth 6 lifts the status above the marker pictures of a panel, which have depths 1 and 2.
  // Build lowers it for the statuses on the board.
  GameObject* obj = Obj("SeatStatus", parent, pos, 6);
  auto* status = obj->AddComponent<SeatStatusView>();
  GameObject* badgeObj = Obj("RankBadge", obj);
  auto* badge = badgeObj->AddComponent<stage::RankBadge>();
  badge->size = {badgeSize, badgeSize};
  badgeObj->SetActive(false);
  GameObject* tag = Obj("Out", obj, {}, 1);
  auto* box = tag->AddComponent<ui::Box>();
  // The tag's measures all follow the badge: a badge of 64 gives a tag of about 93 by 40, and the
  // radius of 0.31 is half of the 0.62 height, which makes its ends round.
  box->size = {badgeSize * 1.45f, badgeSize * 0.62f};
  box->radius = badgeSize * 0.31f;
  box->color = ui::Rgb(0x5A6275);
  box->borderColor = Color::White();
  box->borderWidth = 3;
  ui::Label* text = AddLabel(tag, "Text", {}, {badgeSize * 1.3f, badgeSize * 0.55f}, badgeSize * 0.4f, Color::White(), true);
  text->SetText(LocalizeManager::Get()->GetTXT("Match_Out"));
  tag->SetActive(false);
  status->badge = eng::HandleOf(badge);
  status->outTag = tag->handle();
  status->seat = std::move(seat);
  return status;
}

// Places the parts around the panel's centre and mirrors them by screen side, with the marker at
// the outer edge and the die on the inner side. Area 1 at x 125 is on the left, so its marker is
// at -62, screen x 63, and its die at +176, screen x 301. What belongs to a player is not set
// here, as there is no match yet.
LocalPlayerUI* BuildLocalPanel(GameObject* parent, int seats, int area) {
  const Vec2 pos = PanelPosition(seats, area);
  GameObject* root = Obj(("Panel_" + std::to_string(area)).c_str(), parent, pos);
  auto* panel = root->AddComponent<LocalPlayerUI>();
  panel->root = root->handle();

  // The turn highlight: a glowing frame behind the card, pulsing while it is the seat's turn.
  const TurnHighlight highlight = AddTurnHighlight(root, kPanelSize);
  panel->turnObj = highlight.object->handle();
  panel->turnTween = eng::HandleOf(highlight.pulse);

  GameObject* cardObj = Obj("Card", root);
  auto* card = cardObj->AddComponent<stage::PanelCard>();
  card->size = U(kPanelSize);
  panel->card = eng::HandleOf(card);

  // A panel in the middle, at x 360, is not below 360 and so counts as a right one. Build makes
  // the same test for the auto button, and the two have to agree.
  const bool left = pos.x < kScreen.x * 0.5f;
  const float markerX = left ? -62.0f : 62.0f;
  GameObject* bg = Obj("MarkerBG", root, {markerX, 0}, 1);
  auto* bgSprite = bg->AddComponent<ui::Sprite>();
  bgSprite->size = {70, 70};
  GameObject* mk = Obj("Marker", root, {markerX, 0}, 2);
  auto* mkSprite = mk->AddComponent<ui::Sprite>();
  mkSprite->size = {56, 56};
  panel->markerBGSprite = eng::HandleOf(bgSprite);
  panel->markerSprite = eng::HandleOf(mkSprite);

  // The name sits between the colour strip (left edge) and the marker picture.
  const float nameX = left ? 40.0f : -30.0f;
  // The widths keep the name clear of the 70 wide marker background. On the left the label runs
  // from -19 to 99 and the background ends at -27; on the right it runs from -82 to 22 and the
  // background starts at 27.
  ui::Label* name = AddLabel(root, "Name", {nameX, -14}, {left ? 118.0f : 104.0f, 40}, 26, Color{0.12f, 0.14f, 0.22f, 1}, true);
  panel->nameLabel = eng::HandleOf(name);
  // Panel i shows seat i; looked up through the running match, so a match replaced by the next one is
  // never read.
  AddSeatStatus(root, {markerX, 0}, 64.0f, [h = eng::HandleOf(panel), area]() -> const Player* {
    const Scene_Stage* stage = Scene_Stage::Current();
    const IngameManager* m = stage ? stage->match() : nullptr;
    const LocalPlayerUI* p = h.Get();
    if (!m || !m->playerController || !p || !p->targetPlayer) return nullptr;
    // Areas count from 1 and seats from 0. The panel's targetPlayer is only compared with the seat
    // found in the running match, never followed, so a pointer left from an earlier match gives no
    // status instead of a bad read.
    const Player* seat = m->playerController->SeatAt(area - 1);
    return seat == p->targetPlayer ? seat : nullptr;
  });

  // Where the die stands while it is this seat's turn: beside the panel, towards the middle.
  GameObject* dicePos = Obj("DicePos", root, {left ? 176.0f : -176.0f, 0});
  panel->dicePos = dicePos->handle();

  // "Choose a marker" beside the card, towards the board, while the seat's die rolls by itself and
  // its choice waits.
  const bool top = pos.y < kScreen.y * 0.5f;
  // The hint goes below a top panel and above a bottom one. With half the card at 52 and half the
  // hint at 20, the distance of 76 leaves a gap of 4.
  GameObject* hint = Obj("ChooseHint", root, {0, top ? 76.0f : -76.0f}, 8);
  auto* hintBox = hint->AddComponent<ui::Box>();
  hintBox->size = {212, 40};
  hintBox->radius = 20;
  hintBox->color = Color{0.10f, 0.12f, 0.24f, 0.86f};
  ui::Label* hintText = AddLabel(hint, "Text", {}, {200, 34}, 22, Color::White(), true);
  hintText->SetText(LocalizeManager::Get()->GetTXT("Match_ChooseMarker"));
  hint->SetActive(false);
  panel->chooseHint = hint->handle();
  return panel;
}

// The panel's own auto-roll switch: it rolls for the panel's seat only (shown on a person's panel).
void AddAutoButton(LocalPlayerUI* panel, bool left) {
  // Build adds this button to every local panel, so the callback below has to ask whether the seat
  // shown has an auto-roll at all.
  AddAutoPlayButton(panel, {left ? 38.0f : -38.0f, 26}, {112, 38});
  const LocalizeManager* texts = LocalizeManager::Get();
  panel->autoPlay.offText = texts->GetTXT("Match_AutoRoll");
  panel->autoPlay.onText = texts->GetTXT("Btn_Cancel");
  // Replaces the fixed "Auto" that AddAutoPlayButton wrote with the localised text for the off
  // state, in which the button starts.
  if (ui::Button* b = panel->autoPlay.button.Get()) b->text = panel->autoPlay.offText;
  // The seat is read from the panel at each call and not captured, so the switch acts on the
  // player the panel shows at that moment.
  panel->applyAutoRoll = [h = eng::HandleOf(panel)](bool on) {
    LocalPlayerUI* p = h.Get();
    Player* seat = p ? p->targetPlayer : nullptr;
    if (!LocalPlayerUI::HasAutoRoll(seat)) return;
    on ? seat->ActiveAutoRoll() : seat->InactiveAutoRoll();
  };
}

// Stacks two dice views in one place: a still face, which starts active and shows 1, and a second
// one for the roll, which starts hidden. DiceCom gets handles to both the objects and their views.
DiceCom* BuildDice(GameObject* parent, Vec2 pos, float size) {
  GameObject* obj = Obj("Dice", parent, pos, 20);
  auto* dice = obj->AddComponent<DiceCom>();
  GameObject* face = Obj("Result", obj);
  GameObject* ani = Obj("Ani", obj);
  auto* faceView = face->AddComponent<ui::art::DiceView>();
  auto* aniView = ani->AddComponent<ui::art::DiceView>();
  faceView->size = {size, size};
  aniView->size = {size, size};
  faceView->SetFace(1);
  ani->SetActive(false);
  dice->m_resultObj = face->handle();
  dice->m_aniObj = ani->handle();
  dice->m_resultView = eng::HandleOf(faceView);
  dice->m_aniView = eng::HandleOf(aniView);
  // The tap area is a fifth larger than the drawn die: a die of 92 takes taps in a square of about
  // 110.
  auto* tap = obj->AddComponent<eng::TapTarget>(eng::Rect::Centered(size * 1.2f, size * 1.2f));
  eng::Handle<DiceCom> h = eng::HandleOf(dice);
  tap->onTap = [h] {
    if (DiceCom* d = h.Get()) d->OnClick_RollDice();
  };
  return dice;
}

// The banner that says what just happened, over the middle of the board; it lets taps through.
MatchCues* BuildCues(GameObject* parent) {
  GameObject* root = Obj("MatchCues", parent, {}, 40);
  auto* cues = root->AddComponent<MatchCues>();
  // Neither the banner nor its root gets a TapTarget, and that is what leaves the board under it
  // playable. Adding one here would block taps while a cue shows.
  GameObject* banner = Obj("Banner", root, {kScreen.x * 0.5f, kScreen.y * 0.5f});
  auto* box = banner->AddComponent<ui::Box>();
  box->size = {460, 120};
  box->radius = 34;
  box->color = Color{0.10f, 0.12f, 0.24f, 0.86f};
  box->borderColor = Color{1, 1, 1, 0.85f};
  box->borderWidth = 4;
  box->shadowColor = Color{0, 0, 0, 0.3f};
  ui::Label* title = AddLabel(banner, "Title", {0, -18}, {420, 56}, 44, Color::White(), true);
  title->style.shadow = Color{0, 0, 0, 0.4f};
  ui::Label* detail = AddLabel(banner, "Detail", {0, 32}, {420, 36}, 26, ui::Rgb(0xFFE08A), true);
  cues->banner = banner->handle();
  cues->titleLabel = eng::HandleOf(title);
  cues->detailLabel = eng::HandleOf(detail);
  // Only the banner is switched off; the root that carries MatchCues stays active.
  banner->SetActive(false);
  return cues;
}

// Shared by both result screens as their callback. Without a SoundManager it stays silent.
void PlayCongratulation() {
  if (SoundManager* sound = SoundManager::Get()) sound->PlayEffectSound(EFFECTSOUND_TYPE::CONGRATULATION);
}

// The level bar of a result screen, centred at `pos` of `frame`, `width` wide.
LevelBarView BuildLevelBar(GameObject* frame, Vec2 pos, float width) {
  // The parts are placed from the width: level text at the left edge, the bar in the middle,
  // experience at the right edge. At 560 the bar is 260 wide and runs from -110 to 150. The 300
  // taken off is the room for the texts, so the width has to stay well above 300.
  LevelBarView view;
  GameObject* root = Obj("LevelBar", frame, pos);
  view.root = root->handle();
  view.levelLabel = eng::HandleOf(AddLabel(root, "Level", {-width * 0.5f + 55, 0}, {110, 40}, 28, ui::Rgb(0x2F3A56), true));
  GameObject* barObj = Obj("Bar", root, {20, 0});
  auto* bar = barObj->AddComponent<ui::ProgressBar>();
  bar->size = {width - 300, 22};
  bar->backColor = ui::Rgb(0xDCE3EF);
  bar->fillColor = ui::Rgb(0x27AE60);
  view.bar = eng::HandleOf(bar);
  view.expLabel = eng::HandleOf(
      AddLabel(root, "Exp", {width * 0.5f - 70, 0}, {140, 36}, 24, ui::Rgb(0x4F5B76), true, ui::HAlign::Right));
  // Starts hidden; the view keeps the root's handle so that the result screen can turn the whole
  // bar on.
  root->SetActive(false);
  return view;
}

// A standings row: place (medal or number), picture, name, "Out", coins won or lost and experience.
ResultRow BuildResultRow(GameObject* list, int index, float width) {
  // Rows are 84 high and 96 apart, which leaves a gap of 12; row 3 is centred at 288. Both result
  // screens add the same 96 per row to their frame height, so the numbers have to change together.
  GameObject* row = Obj(("Row_" + std::to_string(index)).c_str(), list, {0, 96.0f * static_cast<float>(index)});
  auto* bg = row->AddComponent<ui::Box>();
  bg->size = {width, 84};
  bg->radius = 20;
  bg->color = index % 2 == 0 ? ui::Rgb(0xF1F5FB) : ui::Rgb(0xE6EDF8);
  const float left = -width * 0.5f;
  ResultRow r;
  r.root = row->handle();
  GameObject* badge = Obj("RankBadge", row, {left + 50, 0});
  auto* badgeSprite = badge->AddComponent<ui::Sprite>();
  badgeSprite->size = {70, 70};
  r.rankBadge = eng::HandleOf(badgeSprite);
  // The number lies in the same spot as the badge, because a row shows its place in one of the two
  // ways.
  r.rankLabel = eng::HandleOf(AddLabel(row, "Rank", {left + 50, 0}, {70, 50}, 34, ui::Rgb(0x5A6275), true));
  GameObject* pic = Obj("Picture", row, {left + 125, 0});
  auto* picture = pic->AddComponent<ui::Texture>();
  picture->size = {64, 64};
  picture->circular = true;
  r.picture = eng::HandleOf(picture);
  // Name from beside the picture to the coins column.
  const float nameLeft = left + 170, nameRight = width * 0.5f - 190;
  // The name fills what the picture and the coins leave. At width 580 it runs from -120 to 100, so
  // it is 220 wide and centred at -10, and the 180 wide coins column begins right at 100. At 620
  // it runs from -140 to 120.
  r.nameLabel = eng::HandleOf(AddLabel(row, "Name", {(nameLeft + nameRight) * 0.5f, 0}, {nameRight - nameLeft, 50}, 30,
                                       Color{0.12f, 0.14f, 0.22f, 1}, true, ui::HAlign::Left));
  r.outLabel = eng::HandleOf(
      AddLabel(row, "Out", {(nameLeft + nameRight) * 0.5f, 26}, {nameRight - nameLeft, 28}, 20, ui::Rgb(0xD63031), true,
               ui::HAlign::Left));
  r.outLabel->gameObject()->SetActive(false);
  const float column = width * 0.5f - 100;
  r.prizeLabel = eng::HandleOf(AddLabel(row, "Prize", {column, -14}, {180, 40}, 28, ui::Rgb(0xC98A00), true, ui::HAlign::Right));
  r.expLabel = eng::HandleOf(AddLabel(row, "Exp", {column, 20}, {180, 30}, 22, ui::Rgb(0x27AE60), true, ui::HAlign::Right));
  // The experience and "Out" lines exist in every row but start hidden, so filling a row only has
  // to switch them on.
  r.expLabel->gameObject()->SetActive(false);
  return r;
}

// Builds the user's own result screen with one standings row for each seat. The rows are made
// once, here, so rowsWanted has to cover every seat of the stage.
GameResultUI* BuildResult(GameObject* parent, Scene_Stage* stage, int rowsWanted) {
  GameObject* root = Obj("GameResultUI", parent, {}, 100);
  const LocalizeManager* texts = LocalizeManager::Get();
  auto* ui = root->AddComponent<GameResultUI>();
  ui->root = root->handle();
  AddDim(root);
  // The user's place on top, then the level bar and the standings of every seat.
  const float height = 600.0f + 96.0f * static_cast<float>(rowsWanted);
  // The frame is centred, so its contents are measured from its top edge. With 4 rows the height
  // is 984 and the top -492: the badge is at -312, the first row at 8 and the last at 296, and the
  // buttons are at 412. Six rows give 1176, which still fits the 1280 screen.
  const float top = -height * 0.5f;
  GameObject* frame = Obj("Frame", root, {360, 640});
  auto* f = frame->AddComponent<stage::PopupFrame>();
  f->size = {640, height};
  f->title = texts->GetTXT("Match_Result");
  f->header = ui::Rgb(0x2F80ED);
  const float badgeY = top + 180;
  GameObject* badge = Obj("RankBadge", frame, {0, badgeY});
  auto* badgeSprite = badge->AddComponent<ui::Sprite>();
  badgeSprite->size = {150, 150};
  ui->rankBadge = eng::HandleOf(badgeSprite);
  GameObject* pic = Obj("Picture", frame, {-180, badgeY});
  auto* picture = pic->AddComponent<ui::Texture>();
  picture->size = {110, 110};
  picture->circular = true;
  ui->picture = eng::HandleOf(picture);
  ui->rankLabel = eng::HandleOf(AddLabel(frame, "Rank", {170, badgeY}, {110, 90}, 64, ui::Rgb(0xF2A516), true));
  // Both places of the rank text are stored: at x 170 next to the medal, or at 0, where the medal
  // would be.
  ui->rankBesideMedal = {170, badgeY};
  ui->rankWithoutMedal = {0, badgeY};
  ui->outLabel = eng::HandleOf(AddLabel(frame, "Out", {180, badgeY + 58}, {150, 40}, 30, ui::Rgb(0xD63031), true));
  ui->nameLabel = eng::HandleOf(AddLabel(frame, "Name", {0, top + 290}, {560, 52}, 38, Color{0.12f, 0.14f, 0.22f, 1}, true));
  ui->prizeLabel = eng::HandleOf(AddLabel(frame, "Prize", {0, top + 340}, {560, 40}, 30, ui::Rgb(0x4F5B76)));
  ui->reasonLabel = eng::HandleOf(AddLabel(frame, "Reason", {0, top + 382}, {560, 36}, 26, ui::Rgb(0xD63031), true));
  ui->outLabel->gameObject()->SetActive(false);
  ui->reasonLabel->gameObject()->SetActive(false);
  ui->levelBar = BuildLevelBar(frame, {0, top + 430}, 560);
  GameObject* list = Obj("Standings", frame, {0, top + 500});
  for (int i = 0; i < rowsWanted; ++i) ui->rows.push_back(BuildResultRow(list, i, 580));
  ui::Button* ok = AddButton(frame, "OK", {-150, height * 0.5f - 80.0f}, {260, 84}, texts->GetTXT("Btn_OK"), ui::ButtonStyle::Green);
  ok->Bind(ui, &GameResultUI::OnClick_OK);
  ui::Button* again = AddButton(frame, "PlayAgain", {150, height * 0.5f - 80.0f}, {260, 84}, texts->GetTXT("Match_PlayAgain"),
                                ui::ButtonStyle::Blue);
  again->Bind(ui, &GameResultUI::OnClick_PlayAgain);
  ui->playAgainButton = again->gameObject()->handle();
  eng::Handle<Scene_Stage> s = eng::HandleOf(stage);
  // Goes to ExcuteGoToLobby and not to GoToLobby, which could ask for confirmation or open a
  // result screen again. The handle is tested at each call, so the button does nothing once the
  // stage is gone.
  ui->onLeave = [s] {
    if (Scene_Stage* st = s.Get()) st->ExcuteGoToLobby();
  };
  ui->playCongratulation = PlayCongratulation;
  ui->onPlayAgain = [s] {
    if (Scene_Stage* st = s.Get()) st->PlayAgain();
  };
  root->SetActive(false);
  return ui;
}

// Builds the table of all players. It uses the same rows, level bar and stage callbacks as the
// user's own result, but has no large badge on top and adds the dice check.
GameTotalResultUI* BuildTotalResult(GameObject* parent, Scene_Stage* stage, int rowsWanted) {
  GameObject* root = Obj("GameTotalResultUI", parent, {}, 100);
  const LocalizeManager* texts = LocalizeManager::Get();
  auto* ui = root->AddComponent<GameTotalResultUI>();
  ui->root = root->handle();
  AddDim(root);
  GameObject* frame = Obj("Frame", root, {360, 640});
  auto* f = frame->AddComponent<stage::PopupFrame>();
  const float height = 390.0f + 96.0f * static_cast<float>(rowsWanted);
  f->size = {660, height};
  f->title = texts->GetTXT("Match_Result");
  f->header = ui::Rgb(0x27AE60);
  GameObject* list = Obj("ScrollView", frame, {0, -height * 0.5f + 175.0f});
  ui->scrollView = list->handle();
  for (int i = 0; i < rowsWanted; ++i) ui->rows.push_back(BuildResultRow(list, i, 620));
  // The bar goes one row step below the last row, less 20. With 4 rows the height is 774: the last
  // row is centred at 76, the bar at 152, the dice verdict at 219 and the buttons at 302. Growing
  // one of them means moving those below it.
  ui->levelBar = BuildLevelBar(frame, {0, -height * 0.5f + 175.0f + 96.0f * static_cast<float>(rowsWanted) - 20.0f}, 600);
  ui::Button* ok =
      AddButton(frame, "OK", {-150, height * 0.5f - 85.0f}, {260, 84}, texts->GetTXT("Btn_OK"), ui::ButtonStyle::Green);
  ok->Bind(ui, &GameTotalResultUI::OnClick_OK);
  ui::Button* again = AddButton(frame, "PlayAgain", {150, height * 0.5f - 85.0f}, {260, 84},
                                texts->GetTXT("Match_PlayAgain"), ui::ButtonStyle::Blue);
  again->Bind(ui, &GameTotalResultUI::OnClick_PlayAgain);
  ui->playAgainButton = again->gameObject()->handle();
  eng::Handle<Scene_Stage> s = eng::HandleOf(stage);
  ui->onLeave = [s] {
    if (Scene_Stage* st = s.Get()) st->ExcuteGoToLobby();
  };
  ui->playCongratulation = PlayCongratulation;
  // Online matches: "Check the dice" beside OK and Play again.
  auto* dice = root->AddComponent<DiceCheckUI>();
  ui::Button* check = AddButton(frame, "CheckDice", {150, height * 0.5f - 85.0f}, {260, 84},
                                texts->GetTXT("Dice_CheckButton"), ui::ButtonStyle::Blue);
  check->Bind(dice, &DiceCheckUI::OnClick_CheckDice);
  dice->button = check->gameObject()->handle();
  // Play again and the dice check are created at the same position, so a row that shows both has
  // to be laid out again. The list gives the screen all three buttons for that.
  ui->buttonRow = {ok->gameObject()->handle(), again->gameObject()->handle(), check->gameObject()->handle()};
  ui::Label* verdict = AddLabel(frame, "DiceVerdict", {0, height * 0.5f - 168.0f}, {590, 76}, 22, ui::Rgb(0x2D3A5A), true);
  verdict->overflow = ui::Label::Overflow::Wrap;
  dice->resultLabel = eng::HandleOf(verdict);
  // Starts put away, since a match decided on the device has no dice check to offer.
  dice->Hide();
  ui->onPlayAgain = [s] {
    if (Scene_Stage* st = s.Get()) st->PlayAgain();
  };
  root->SetActive(false);
  return ui;
}

// The level-up panel, over the result screens.
UIPopup_LevelUp* BuildLevelUp(GameObject* parent) {
  // Depth 120 puts this panel over the result screens at 100 and the save prompt at 110, and its
  // own dim keeps taps from reaching them.
  GameObject* root = Obj("UIPopup_LevelUp", parent, {}, 120);
  const LocalizeManager* texts = LocalizeManager::Get();
  auto* panel = root->AddComponent<UIPopup_LevelUp>();
  panel->root = root->handle();
  AddDim(root);
  GameObject* frame = Obj("Frame", root, {360, 640});
  auto* f = frame->AddComponent<stage::PopupFrame>();
  f->size = {520, 540};
  f->title = texts->GetTXT("LevelUp_Title");
  f->header = ui::Rgb(0xF2A516);
  GameObject* star = Obj("Star", frame, {0, -45});
  auto* starView = star->AddComponent<stage::LevelStar>();
  starView->size = {150, 150};
  panel->star = eng::HandleOf(starView);
  panel->levelLabel = eng::HandleOf(AddLabel(frame, "Level", {0, 70}, {460, 64}, 46, ui::Rgb(0x2F3A56), true));
  panel->expLabel = eng::HandleOf(AddLabel(frame, "Exp", {0, 128}, {460, 44}, 32, ui::Rgb(0x27AE60), true));
  ui::Button* ok = AddButton(frame, "OK", {0, 205}, {240, 80}, texts->GetTXT("Btn_OK"), ui::ButtonStyle::Green);
  ok->Bind(panel, &UIPopup_LevelUp::OnClick_OK);
  root->SetActive(false);
  return panel;
}

// Builds the save prompt and connects the input and its three buttons to it. The name, the error
// and the note are left empty here, because SaveGamePopup::Show sets them at each opening.
SaveGamePopup* BuildSavePopup(GameObject* parent) {
  GameObject* root = Obj("SaveGamePopup", parent, {}, 110);
  const LocalizeManager* texts = LocalizeManager::Get();
  auto* popup = root->AddComponent<SaveGamePopup>();
  popup->root = root->handle();
  AddDim(root);
  GameObject* frame = Obj("Frame", root, {360, 640});
  auto* f = frame->AddComponent<stage::PopupFrame>();
  f->size = {600, 470};
  f->title = texts->GetTXT("Match_SaveTitle");
  f->header = ui::Rgb(0x8E44AD);
  ui::Label* message = AddLabel(frame, "Message", {0, -80}, {520, 60}, 30, Color{0.12f, 0.14f, 0.22f, 1}, false);
  message->overflow = ui::Label::Overflow::Wrap;
  message->SetText(texts->GetTXT("Match_SaveQuestion"));
  GameObject* inputObj = Obj("Input", frame, {0, 0});
  auto* input = inputObj->AddComponent<ui::TextInput>();
  input->size = {500, 70};
  // The prompt puts this same maxLength into its note about a cut name, so changing the limit here
  // also changes the text.
  input->maxLength = 40;
  popup->input = eng::HandleOf(input);
  popup->errorLabel = eng::HandleOf(AddLabel(frame, "Error", {0, 62}, {520, 40}, 22, ui::Rgb(0xD63031)));
  // The note has a line of its own, apart from the error: a name can be cut and its save can fail,
  // and then both texts show.
  popup->noteLabel = eng::HandleOf(AddLabel(frame, "Note", {0, 92}, {520, 30}, 20, ui::Rgb(0x6B7080)));
  eng::Handle<SaveGamePopup> self = eng::HandleOf(popup);
  input->onLimitReached = [self] {
    if (SaveGamePopup* p = self.Get()) p->OnNameLimitReached();
  };
  // Back to the match, without leaving.
  ui::Button* back = AddButton(frame, "Back", {242, -185}, {60, 60}, "", ui::ButtonStyle::Red);
  back->icon = "glyph_close";
  back->Bind(popup, &SaveGamePopup::OnClick_Back);
  ui::Button* yes = AddButton(frame, "Yes", {-130, 150}, {220, 80}, texts->GetTXT("Btn_Yes"), ui::ButtonStyle::Green);
  yes->Bind(popup, &SaveGamePopup::OnClick_Yes);
  ui::Button* no = AddButton(frame, "No", {130, 150}, {220, 80}, texts->GetTXT("Btn_No"), ui::ButtonStyle::Red);
  no->Bind(popup, &SaveGamePopup::OnClick_No);
  root->SetActive(false);
  return popup;
}

// Copies the coin burst's values one by one from GameDataInfo into the type the CoinManager uses.
// Without a GameDataInfo the defaults of CoinBurstSetting stay. Looks and walls are added here in
// both cases, as they depend on the cell size and the screen.
CoinBurstSetting CoinSettingsFromScene(float cellSize) {
  CoinBurstSetting s;
  if (const GameDataInfo* info = GameDataInfo::Get()) {
    const auto& c = info->m_coinSetting;
    s.m_coinTargetPos = c.m_coinTargetPos;
    s.m_coinFireRandomAngle = c.m_coinFireRandomAngle;
    s.m_coinFireMinPower = c.m_coinFireMinPower;
    s.m_coinFireMaxPower = c.m_coinFireMaxPower;
    s.m_coinIdleMinTime = c.m_coinIdleMinTime;
    s.m_coinIdleMaxTime = c.m_coinIdleMaxTime;
    s.m_rotateSpeed = c.m_rotateSpeed;
    s.m_homingStartTime = c.m_homingStartTime;
    s.m_moveSpeed = c.m_moveSpeed;
    s.m_accelSpeed = c.m_accelSpeed;
    // Only the name is carried over; the picture is made by buildLooks below.
    for (const std::string& name : c.m_srcCoinList) s.m_srcCoinList.push_back({name, {}});
  }
  // Covers both a missing GameDataInfo and one with an empty list, so there is always a coin to
  // throw.
  if (s.m_srcCoinList.empty()) s.m_srcCoinList = {{"Coin_Gold", {}}, {"Coin_Gold_Tilt", {}}};
  // Coins follow the cell size but never get smaller than 18: a cell of 40 gives 24.8, while a
  // cell of 20 would give 12.4 and is raised to 18.
  const float coinSize = std::max(18.0f, cellSize * 0.62f);
  for (CoinTemplate& t : s.m_srcCoinList) {
    // The name decides the shape: one that contains "Tilt", with this exact spelling, gets 0.8 of
    // the height, so a coin of 24.8 becomes about 19.8 high.
    const bool tilt = t.name.find("Tilt") != std::string::npos;
    // Captures by value, because the function is stored in the settings and runs after these
    // locals are gone.
    t.buildLooks = [coinSize, tilt](eng::GameObject& looks) {
      auto* coin = looks.AddComponent<stage::CoinPicture>();
      coin->size = {coinSize, tilt ? coinSize * 0.8f : coinSize};
    };
  }
  // The coins fly in board space, whose origin is the board's centre.
  s.physics.leftWall = -kScreen.x * 0.5f + 12.0f;
  // Half of the 720 width less 12 puts the walls at -348 and 348, just inside the screen edges
  // when the board's centre is in the middle of the screen.
  s.physics.rightWall = kScreen.x * 0.5f - 12.0f;
  return s;
}

}  // namespace

// CellSize, BoardCenter and BoardDesc have to pass the same rectangle to MakeBoardLayout. If one
// differed, the markers and coins would no longer fit the drawn cells.
float CellSize(int seats) { return ui::art::MakeBoardLayout(seats, {10, kBoardTop, kBoardSide, kBoardSide}).cellSize; }

// The centre in screen coordinates. Build puts BoardRoot there, which is why everything under that
// root is placed by its offset from the centre.
Vec2 BoardCenter(int seats) {
  const ui::art::BoardDesc d = ui::art::MakeBoardLayout(seats, {10, kBoardTop, kBoardSide, kBoardSide});
  return {d.center.x, d.center.y};
}

// Takes areas, centre and cell size from the drawing layout, then moves its cells to the positions
// of the rules board. The match objects are built from that same rules board, so markers stand on
// the cells that are drawn.
ui::art::BoardDesc BoardDesc(int seats, const std::vector<Color>& colours) {
  ui::art::BoardDesc d = ui::art::MakeBoardLayout(seats, {10, kBoardTop, kBoardSide, kBoardSide}, colours);
  const rules::Board& board = rules::Board::ForAreaCount(seats);
  // Put every drawn cell exactly where the match's cell is.
  for (const rules::CellInfo& c : board.cells()) {
    ui::art::BoardCell* drawn = nullptr;
    if (c.type == CellType::Spawn) {
      // Home cells are found by their slot, the others by area and index. The rules count areas
      // from 1 and the drawing from 0, hence the - 1.
      auto spots = d.HomeSpots(c.area - 1);
      if (c.spawnSlot < spots.size()) drawn = const_cast<ui::art::BoardCell*>(spots[c.spawnSlot]);
    } else {
      // The lookups return pointers to const cells. Casting that away is allowed because d is a
      // local, non-const object.
      drawn = const_cast<ui::art::BoardCell*>(d.Find(c.area - 1, c.index));
    }
    // Rules positions are counted in cells from the centre. With a cell size of 30 and a centre of
    // (360, 600), the cell (2, -3) lands at (420, 510). A cell without a drawn partner is passed
    // over, and the layout's own position stays for any cell not matched.
    if (drawn) drawn->pos = d.center + ui::Vec2{c.x, c.y} * d.cellSize;
  }
  return d;
}

Vec2 PanelPosition(int seats, int area) {
  for (const PanelSlot& s : PanelSlots(seats))
    if (s.area == area) return {s.x, s.top ? kTopRowY : kBottomRowY};
  // An area without a slot, such as 6 on a board for 4, gets the middle of the bottom row.
  return {kScreen.x * 0.5f, kBottomRowY};
}

// Creates the whole stage and returns it before it is entered: its match is still null and the
// board has no seat colours. EnterScene supplies both later, using the handles that are set here.
Scene_Stage* Build(int seats) {
  // From here on seats is the number of board areas, which need not be the number of players that
  // was passed in.
  seats = rules::Board::AreaCountForPlayers(seats);

  GameObject* sceneObj = Obj("Scene_Stage", nullptr);
  sceneObj->tag = "Scene";
  auto* stage = sceneObj->AddComponent<Scene_Stage>();
  stage->seats = seats;

  GameObject* backdrop = Obj("Backdrop", nullptr, {kScreen.x * 0.5f, kScreen.y * 0.5f}, -10);
  backdrop->AddComponent<stage::Backdrop>()->size = U(kScreen);

  // The board: its camera moves and scales this root; cells, markers and coins live under it.
  const float cellSize = CellSize(seats);
  GameObject* boardRoot = Obj("BoardRoot", nullptr, BoardCenter(seats), 0);
  auto* camera = boardRoot->AddComponent<ui::Camera>();
  GameObject* viewObj = Obj("BoardView", boardRoot, {}, 0);
  auto* view = viewObj->AddComponent<ui::art::BoardView>();
  // Drawn without seat colours for now; ColourBoard replaces this picture when the scene is
  // entered.
  view->SetBoard(BoardDesc(seats));
  stage->boardView = eng::HandleOf(view);

  // Gets the same rules board and cell size as the drawing above, which keeps the match's cells
  // and the drawn ones together.
  BoardManager* board = match::BuildBoardObjects(rules::Board::ForAreaCount(seats), boardRoot, cellSize);
  board->gameObject()->depth = 1;
  board->markerTapSize = cellSize * 1.1f;
  // The decorator is stored on the board and can run after Build has returned, so it holds its own
  // copy of the cell size.
  board->markerDecorator = [cellSize](eng::GameObject& obj, MarkerCom& marker) {
    MarkerPresenter::Decorate(obj, marker, cellSize);
  };
  stage->board = eng::HandleOf(board);
  // Each area shows how its seat finished over its home base.
  {
    const ui::art::BoardDesc desc = BoardDesc(seats);
    for (int area = 1; area <= seats && area <= static_cast<int>(desc.areas.size()); ++area) {
      // Both points are screen positions, and their difference is the offset that a child of
      // BoardRoot needs.
      const Vec2 at = desc.areas[static_cast<std::size_t>(area - 1)].homeCenter - desc.center;
      // The status is 2.2 cells wide but at least 52: a cell of 30 gives 66, a cell of 20 would
      // give 44 and is raised.
      SeatStatusView* status = AddSeatStatus(boardRoot, at, std::max(52.0f, cellSize * 2.2f), [area]() -> const Player* {
        const Scene_Stage* stage = Scene_Stage::Current();
        const IngameManager* m = stage ? stage->match() : nullptr;
        if (!m || !m->playerController) return nullptr;
        // Searches by the area a seat owns and not by its index in the list. An area that no seat
        // owns gives null, so nothing shows there.
        for (const auto& p : m->playerController->playerList)
          if (p && IngameVariables::AreaNumber(p->ownArea) == area) return p.get();
        return nullptr;
      });
      status->gameObject()->name = "AreaStatus_" + std::to_string(area);
      // Depth 5 keeps the status above the markers at 1 and the coins at 2, but under the gem
      // burst at 8. The name is changed as well, since AddSeatStatus calls them all the same.
      status->gameObject()->depth = 5;
    }
  }

  GameObject* coinObj = Obj("CoinManager", boardRoot, {}, 2);
  coinObj->tag = "Manager";
  auto* coins = coinObj->AddComponent<CoinManager>();
  coins->m_coinSetting = CoinSettingsFromScene(cellSize);

  GameObject* cameraObj = Obj("CameraController", nullptr);
  auto* cam = cameraObj->AddComponent<CameraController>();
  // The controller sits on an object of its own but drives the camera on BoardRoot, so its
  // movements leave the panels and popups in place.
  cam->camera = eng::HandleOf(camera);

  // The UI handler and its pieces.
  GameObject* uiRoot = Obj("IngameUI", nullptr, {}, 10);
  auto* handler = uiRoot->AddComponent<IngameUIHandler>();
  handler->cameraController = eng::HandleOf(cam);
  stage->uiHandler = eng::HandleOf(handler);

  // Both sets of panels are built for each stage, and the handler gets the parent of each, so a
  // whole set can be switched at once.
  GameObject* localPanels = Obj("LocalPanels", uiRoot);
  GameObject* onlinePanels = Obj("OnlinePanels", uiRoot);
  handler->localUiParent = localPanels->handle();
  handler->onlineUiParent = onlinePanels->handle();
  for (int area = 1; area <= seats; ++area) {
    LocalPlayerUI* panel = BuildLocalPanel(localPanels, seats, area);
    AddAutoButton(panel, PanelPosition(seats, area).x < kScreen.x * 0.5f);
    // Pushed in area order, so entry i belongs to area i + 1. The online list below keeps the same
    // order.
    handler->localUiList.push_back(eng::HandleOf(panel));
  }
  // The popups hold the online panels' chance popups and the profile card.
  GameObject* popups = Obj("StagePopups", nullptr, {}, 100);
  for (int area = 1; area <= seats; ++area) {
    const Vec2 pos = PanelPosition(seats, area);
    OnlinePlayerUI* panel = BuildOnlinePanel(onlinePanels, popups, area, pos.x, pos.y, pos.y < kScreen.y * 0.5f);
    handler->onlineUiList.push_back(eng::HandleOf(panel));
  }
  IngameProfileUI* profile = BuildProfileCard(popups);
  handler->profileUI = eng::HandleOf(profile);
  // The online panels share one profile card: each passes its player to the handler, which opens
  // the card for that player.
  for (const auto& h : handler->onlineUiList)
    h->onProfile = [hh = eng::HandleOf(handler)](Player& p) {
      if (IngameUIHandler* ui = hh.Get()) ui->ShowProfilePopup(p);
    };

  // With 4 or 5 seats the middle of the bottom row is free for the die. With 6 seats the panel of
  // area 6 stands there, so the die moves to y 1222 and shrinks from 92 to 78.
  const Vec2 dicePos = seats == 4 ? Vec2{kScreen.x * 0.5f, kBottomRowY} : Vec2{kScreen.x * 0.5f, seats == 6 ? 1222.0f : kBottomRowY};
  DiceCom* dice = BuildDice(uiRoot, dicePos, seats == 6 ? 78.0f : 92.0f);
  eng::Handle<IngameUIHandler> hh = eng::HandleOf(handler);
  dice->dicePosForArea = [hh, seats](int area, Vec2& pos) {
    IngameUIHandler* h = hh.Get();
    // Only boards with up to 4 areas give the die a place beside the seat's panel. On larger ones,
    // or without the handler, the answer is false and pos is left as it was.
    return seats <= 4 && h && h->DicePosOfArea(area, pos);
  };
  handler->diceCom = eng::HandleOf(dice);
  stage->dice = eng::HandleOf(dice);

  // Top bar: the leave button, and what kind of match this is or (online) the prizes.
  GameObject* top = Obj("TopPanelUI", uiRoot, {}, 30);
  auto* topPanel = top->AddComponent<TopPanelUI>();
  eng::Handle<Scene_Stage> sh = eng::HandleOf(stage);
  // The leave button goes through GoToLobby, which may ask first, unlike the result screens, which
  // leave through ExcuteGoToLobby.
  topPanel->onExit = [sh] {
    if (Scene_Stage* s = sh.Get()) s->GoToLobby();
  };
  handler->topPanel = eng::HandleOf(topPanel);
  ui::Button* exit = AddButton(top, "Exit", {58, 58}, {84, 84}, "", ui::ButtonStyle::White);
  exit->icon = "glyph_back";
  exit->Bind(topPanel, &TopPanelUI::OnClick_Exit);
  ui::Label* title = AddLabel(top, "Title", {360, 58}, {420, 60}, 34, Color::White(), true);
  title->style.shadow = Color{0, 0, 0, 0.35f};
  topPanel->titleObj = title->gameObject()->handle();
  BuildPrizeBar(top, topPanel);
  topPanel->ShowPrizeBar(false);
  // The set-up is only looked at, because EnterScene takes it later. Build therefore has to run
  // before the stage is entered, or the title would fall back to that of a match against the
  // computer.
  const match::MatchSetup* next = match::HandedOverMatch();
  const GameType type = next ? next->roomInfo.type : GameType::AI;
  const LocalizeManager* texts = LocalizeManager::Get();
  title->SetText(type == GameType::Local ? texts->GetTXT("Lobby_PlayLocal")
                 : type == GameType::AI  ? texts->GetTXT("Match_TitleComputer")
                                         : texts->GetTXT("Match_TitleOnline"));

  handler->cues = eng::HandleOf(BuildCues(uiRoot));
  handler->resultUI = eng::HandleOf(BuildResult(popups, stage, seats));
  handler->totalResultUI = eng::HandleOf(BuildTotalResult(popups, stage, seats));
  // The table of all players closes every popup and the user's own result.
  handler->totalResultUI->closeOtherScreens = [hh] {
    // Comes before the handler is looked up, so the shell's popups close even when the handler is
    // gone.
    if (UIPopupHandler* shellPopups = UIPopupHandler::Get()) shellPopups->CloseAllPopup();
    IngameUIHandler* h = hh.Get();
    if (!h) return;
    if (GameResultUI* mine = h->resultUI.Get()) mine->Hide();
    // The save prompt is created only after this function is stored. That works because the handle
    // is read from the handler at each call and not captured here.
    if (SaveGamePopup* save = h->savePopup.Get()) save->Hide();
    if (IngameProfileUI* card = h->profileUI.Get()) card->Hide();
  };
  handler->savePopup = eng::HandleOf(BuildSavePopup(popups));
  handler->levelUpPopup = eng::HandleOf(BuildLevelUp(popups));
  // The goal-in gem burst sits over the board's centre, above the markers.
  GameObject* gemObj = Obj("GoalGemEffect", boardRoot, {}, 8);
  auto* gem = gemObj->AddComponent<stage::GoalGemEffect>();
  // Seven cells wide, so the burst keeps its proportion on each board: a cell of 30 gives 210.
  gem->size = {cellSize * 7.0f, cellSize * 7.0f};
  gemObj->SetActive(false);
  handler->goalGemEffect = eng::HandleOf(gem);
  return stage;
}

}  // namespace StageBuilder
