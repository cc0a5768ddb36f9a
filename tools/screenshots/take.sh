#!/usr/bin/env bash
# Writes a PNG of each screen of the game into a folder, offscreen (no display needed). It builds
# nothing: point it at a built `ludo` (default: build/debug/src/main/ludo).
#
#   tools/screenshots/take.sh [OUT_DIR]          # default OUT_DIR: build/screenshots
#   LUDO_BIN=build/asan/src/main/ludo tools/screenshots/take.sh /tmp/shots
#
# Screens: the lobby, the computer and pass-and-play set-ups, the rules, the saved-games list (empty
# and with two saves made by playing and leaving two matches), the stage of a running match, and the
# self-playing demo matches (4 and 6 seats, a capture with coins, the result screens in English and
# Korean, the level-up panel, the goal-in gems).
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:-$repo/build/screenshots}"
ludo="${LUDO_BIN:-$repo/build/debug/src/main/ludo}"
frames="${FRAMES:-45}"

if [[ ! -x "$ludo" ]]; then
  echo "take.sh: no ludo binary at $ludo (build it first, or set LUDO_BIN)" >&2
  exit 1
fi
mkdir -p "$out"

# A fresh data folder, so the saved games below are the only ones.
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export LUDO_DATA_DIR="$data"
export LUDO_RESOURCES="${LUDO_RESOURCES:-$repo/resources}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# shot NAME [SCRIPT_LINES...]: starts in the lobby, runs the scripted input, renders.
shot() {
  local name="$1"
  shift
  printf '%s\n' "$@" | "$ludo" --screenshot "$out/$name.png" --frames "$frames" --scene Scene_Lobby --script -
  echo "wrote $out/$name.png"
}

# play_and_save TAB NAME: a pass-and-play match with that many players, a few throws, left and saved.
play_and_save() {
  local tab="$1" name="$2"
  printf '%s\n' \
    "click Btn_PlayLocal" \
    "click UIPopup_SetPlayer_Local/Panel/Tab_$tab/Btn" \
    "click UIPopup_SetPlayer_Local/Panel/Btn_Continue" \
    "wait-scene Scene_Stage_4player" \
    "step 30" \
    "click IngameUI/Dice" \
    "step 150" \
    "click TopPanelUI/Exit" \
    "click MessageBox/Panel/Btn_Ok" \
    "click SaveGamePopup/Frame/Input" \
    "clear" \
    "text $name" \
    "click SaveGamePopup/Frame/Yes" \
    "wait-scene Scene_Lobby" |
    "$ludo" --headless --frames 1 --scene Scene_Lobby --script -
}

shot lobby
shot ai_step "click Btn_PlayAI"
shot setplayer_local "click Btn_PlayLocal"
shot setplayer_local_2p "click Btn_PlayLocal" "click UIPopup_SetPlayer_Local/Panel/Tab_2P/Btn"
shot gamerule "click Btn_PlayLocal" "click UIPopup_SetPlayer_Local/Panel/Btn_GameRule"
shot loadgame_empty "click Btn_PlayLocal" "click UIPopup_SetPlayer_Local/Panel/Btn_LoadGame"
play_and_save 4P "Family night"
play_and_save 3P "Rematch with Sam"
shot loadgame_two_saves "click Btn_PlayLocal" "click UIPopup_SetPlayer_Local/Panel/Btn_LoadGame"
shot exit_confirmation "back"
shot stage_local_3p "click Btn_PlayLocal" "click UIPopup_SetPlayer_Local/Panel/Tab_3P/Btn" \
  "click UIPopup_SetPlayer_Local/Panel/Btn_Continue" "wait-scene Scene_Stage_4player"

# Match screens from the self-playing demo scenes of the stage.
scene_shot() {
  local name="$1" scene="$2" frames="$3"
  "$ludo" --screenshot "$out/$name.png" --frames "$frames" --scene "$scene"
  echo "wrote $out/$name.png"
}
scene_shot match_4seat Stage_Demo_4player 4000
scene_shot match_6seat Stage_Demo_6player 3000
scene_shot capture_coins Stage_Demo_Capture 90
scene_shot result_table Stage_Demo_Result 30
scene_shot result_vs_computer Stage_Demo_Result_AI 30
# The result screens with coins, experience and the level (the online one under its level-up panel),
# and the user out against the computer, in English and Korean.
korean_shot() {
  local name="$1" scene="$2" frames="$3"
  printf 'language Korean\nstep %s\n' "$frames" | "$ludo" --screenshot "$out/$name.png" --frames 2 --scene "$scene" --script -
  echo "wrote $out/$name.png"
}
scene_shot result_online_level_up Stage_Demo_Result_Online 40
korean_shot result_online_level_up_korean Stage_Demo_Result_Online 40
scene_shot result_out_vs_computer Stage_Demo_Result_Out 40
korean_shot result_out_vs_computer_korean Stage_Demo_Result_Out 40
scene_shot goal_in_gems Stage_Demo_Online_Gem 30
scene_shot online_panels Stage_Demo_Online 40
