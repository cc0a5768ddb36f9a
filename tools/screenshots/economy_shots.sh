#!/usr/bin/env bash
# Screenshots of the economy and the options against a real ludo-server on loopback: the daily
# bonus, the video break, the spin wheel turning and stopped, the accessory shop and wardrobe, a
# computer match with a worn accessory, the options popup in English and Korean, and the daily bonus,
# the spin result, the profile and the friends list in Korean (the last two in English too).
#
#   tools/screenshots/economy_shots.sh [OUT_DIR]     # needs build/release (LUDO_BUILD to change)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:-$repo/build/screenshots-economy}"
build="${LUDO_BUILD:-$repo/build/release}"
ludo="$build/src/main/ludo"
server_bin="$build/server/ludo-server"
mkdir -p "$out"
work="$(mktemp -d)"
export LUDO_RESOURCES="$repo/resources"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# The server at noon (UTC) of today, so no shot runs across a day's end.
now=$(date +%s)
offset=$(( now / 86400 * 86400 + 43200 - now ))
"$server_bin" --listen 127.0.0.1:0 --http 127.0.0.1:0 --db "$work/server.db" --resources "$repo/resources" \
  --clock-offset "$offset" >"$work/server.out" 2>"$work/server.log" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do grep -q listening "$work/server.out" && break; sleep 0.1; done
line=$(head -1 "$work/server.out")
channel=${line#*channel=127.0.0.1:}; channel=${channel%% *}
http=${line##*http=}

# shot NAME DATA_DIR FRAMES [SCRIPT_LINES...]: a run of the game on that data folder from its start.
shot() {
  local name="$1" data="$2" frames="$3"
  shift 3
  mkdir -p "$work/$data"
  printf '%s\n' "$@" | LUDO_DATA_DIR="$work/$data" "$ludo" --screenshot "$out/$name.png" --frames "$frames" \
    --scene Scene_Init --config-url "http://$http" --channel-port "$channel" --script -
  echo "wrote $out/$name.png"
}
register() {
  printf '%s\n' "click Btn_LoginGuest" "click InputNickName" "clear" "text $1" "click Pic_3/Btn" \
    "click Btn_SelectFlag" "click Country_KR/Btn" "click UIPopup_SetProfile/Panel/Btn_Continue" \
    "wait-scene Scene_Lobby" "wait-popup DAILYBONUS"
}
lobby=("wait-scene Scene_Lobby" "wait-popup DAILYBONUS")

mapfile -t reg_a < <(register "Sunny Otter")
shot daily_bonus a 30 "${reg_a[@]}"
shot video_break a 20 "${lobby[@]}" "click UIPopup_DailyBonus/Panel/Btn_DoubleUp" "step 5"
shot spin_stopped a 30 "${lobby[@]}" "popup SPIN" "click UIPopup_Spin/Panel/Btn_Spin" \
  "wait-popup SPIN_RESULT" "step 10"
mapfile -t reg_b < <(register "Brave Heron")
shot spin_turning b 1 "${reg_b[@]}" "popup SPIN" "click UIPopup_Spin/Panel/Btn_Spin" "wait-answer" "step 50"
mapfile -t reg_c < <(register "Calm Lynx")
shot equip_shop c 30 "${reg_c[@]}" "popup EQUIPSHOP" \
  "click UIPopup_EquipShop/Panel/Pages/Page_Head/Cells/Slot_2/Btn" "click MessageBox/Panel/Btn_Ok" "step 30" \
  "click MessageBox/Panel/Btn_Confirm" "step 10"
shot wardrobe c 30 "${lobby[@]}" "popup EQUIPINVENTORY" \
  "click UIPopup_EquipInventory/Panel/Pages/Page_Head/Cells/Slot_2/Btn" "wait-answer" "step 40"
shot match_with_accessory c 60 "${lobby[@]}" "popup AI_STEP" "click UIPopup_AiStep/Panel/Btn_Play" \
  "wait-scene Scene_Stage_4player" "step 30"
shot options_english c 20 "${lobby[@]}" "popup OPTION"
shot options_korean c 20 "${lobby[@]}" "popup OPTION" "click UIPopup_Option/Panel/Btn_Language" \
  "click SelectLanguage/Lang_Korean/Btn" "step 5"
# The texts that had to fit, the profile with its flag and user ID, and the friends list with its
# add-a-friend panel, in English and Korean.
mapfile -t reg_k < <(register "Kind Panda")
shot daily_bonus_korean k 30 "${reg_k[@]}" "language Korean" "popup DAILYBONUS"
shot spin_result_korean k 30 "${lobby[@]}" "language Korean" "popup SPIN" "click UIPopup_Spin/Panel/Btn_Spin" \
  "wait-popup SPIN_RESULT" "step 10"
for lang in English Korean; do
  suffix=$([ "$lang" = English ] && echo "" || echo "_korean")
  shot "profile_flag$suffix" k 20 "${lobby[@]}" "language $lang" "close-popups" "popup STATISTICS"
  shot "friends$suffix" k 20 "${lobby[@]}" "language $lang" "close-popups" "popup FRIENDS_INFO"
  shot "friends_add$suffix" k 20 "${lobby[@]}" "language $lang" "close-popups" "popup FRIENDS_INFO" \
    "click Btn_AddFriend" "click InputFriendId" "text 12"
done
