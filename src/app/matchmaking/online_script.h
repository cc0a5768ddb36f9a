#pragma once

// Scripted online play for headless clients and tests:
//
//   play-online [tap|idle] [SECONDS] [frames=N]
//   wait-next-match [SECONDS]
//   seat-status
//   reconnect
//   pause SECONDS
//   close-popups
//
// runs frames (in real time, a frame about every quarter millisecond) until the online match's
// table of all players is shown. With `tap` (the default) it plays the user's turns by taps: the die
// when the user may roll, the first highlighted marker when the user must choose. With `idle` it taps
// nothing, so the turn timer runs out and the server plays for the user. At the end it prints one line:
//
//   online-result uid=U rank=R prize=P coins=C ranks=U1:R1,... board=M1:C1,...
//
// with the board in the server's numbering (marker zone*10+k : cell zone*100+index, 0 at home). It
// fails when SECONDS (default 300) of real time pass first. With frames=N it stops after N frames of
// the match instead, printing "online-paused". `reconnect` drops the connection and signs in again
// from the login scene, as after a lost connection (the lobby then re-enters the running match).
// `wait-next-match` runs frames until another online match than the one play-online finished has
// begun, through a new matchmaking answer (default 60 s), and prints what the seats show:
//
//   next-match seats=N status=AreaStatus_1:none,... ranks=1:0,...
//
// (each board area's seat status: none, rank or out; the rank each area shows, 0 for none).
// `seat-status` prints the same of the running match, as "seat-status seats=N status=... ranks=...".
// `pause` runs frames for SECONDS of real time; `close-popups` closes every open popup.

namespace OnlineScript {
void Register();
}
