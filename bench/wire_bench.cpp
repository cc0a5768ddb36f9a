// Packets per second through the protocol: assemble + scramble on the way out, frame + unscramble +
// parse on the way in. Each path has a plain copy of the same bytes beside it, measured in the same
// run, as the limit it is compared with.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "net/wire/messages.h"
#include "net/wire/packet_assembler.h"
#include "net/wire/packet_parser.h"
#include "net/wire/stream_framer.h"

namespace {

constexpr uint32_t kPrivateKey = 0x7E57C0DE;

template <class T>
T MakeMessage();

// A turn message: four selectable markers (20-byte body).
template <>
SC_GAME_SELECT_MARKER MakeMessage() {
  SC_GAME_SELECT_MARKER m;
  m.byPlayerOrder = 2;
  for (uint8_t i = 1; i <= 4; ++i) m.lstMarkers.push_back({static_cast<uint8_t>(20 + i), int16_t(200 + i), 1});
  m.byWaitSec = 15;
  return m;
}

// A room of four players with rewards and accessories (about 400-byte body).
template <>
SC_ROOM_INFO_SND MakeMessage() {
  SC_ROOM_INFO_SND m;
  m.iRoomNumber = 12345;
  for (int i = 1; i <= 4; ++i) {
    USER_INFO_RECORD p;
    p.iUid = 1000 + i;
    p.szNickname = "Player" + std::to_string(i);
    p.szNationCode = "KR";
    p.szPicUrl = "http://127.0.0.1/pic" + std::to_string(i) + ".png";
    p.iLevel = static_cast<int16_t>(10 * i);
    m.lstPlayers.push_back(p);
    m.lstPlayerInfos.push_back({1000 + i, static_cast<uint8_t>(i), 1});
    m.lstRewards.push_back({static_cast<uint8_t>(i), 1000 * (5 - i)});
    m.lstEquips.push_back({1000 + i, 101, 202, 303});
  }
  m.iHostUid = 1001;
  return m;
}

// --- Send path ----------------------------------------------------------------------------------

template <class T>
void BM_AssembleScramble(benchmark::State& state) {
  const T message = MakeMessage<T>();
  int32_t number = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto packet = PacketAssembler::AssemblePacket(message.kPacketId, ++number, kPrivateKey, message);
    benchmark::DoNotOptimize(packet->stream.data());
    bytes += static_cast<std::size_t>(packet->size);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The same into one reused buffer (no fresh 8 KiB per packet).
template <class T>
void BM_AssembleScrambleReused(benchmark::State& state) {
  const T message = MakeMessage<T>();
  std::vector<uint8_t> out(HEADER::MAX_PACKET_SIZE);
  int32_t number = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    ++number;
    bytes += PacketAssembler::AssembleInto(out, message.kPacketId, number, kPrivateKey,
                                           0x9E3779B9u + static_cast<uint32_t>(number), message);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The limit: copying the finished packet's bytes once.
template <class T>
void BM_SendCopyLimit(benchmark::State& state) {
  const T message = MakeMessage<T>();
  std::vector<uint8_t> packet(HEADER::MAX_PACKET_SIZE);
  packet.resize(PacketAssembler::AssembleInto(packet, message.kPacketId, 1, kPrivateKey, 7, message));
  std::vector<uint8_t> out(HEADER::MAX_PACKET_SIZE);
  for (auto _ : state) {
    std::memcpy(out.data(), packet.data(), packet.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.size()));
}

// --- Receive path -------------------------------------------------------------------------------

constexpr int kPacketsPerStream = 64;

template <class T>
std::vector<uint8_t> ScrambledStream() {
  const T message = MakeMessage<T>();
  std::vector<uint8_t> stream;
  std::vector<uint8_t> packet(HEADER::MAX_PACKET_SIZE);
  for (int i = 0; i < kPacketsPerStream; ++i) {
    const std::size_t n = PacketAssembler::AssembleInto(packet, message.kPacketId, i + 1, kPrivateKey,
                                                        0x01000193u * static_cast<uint32_t>(i + 1), message);
    stream.insert(stream.end(), packet.begin(), packet.begin() + static_cast<long>(n));
  }
  return stream;
}

// Receiving a stream of packets: the bytes land in the receive buffer (a copy), then every packet is
// framed, unscrambled in place and parsed.
template <class T>
void BM_FrameUnscrambleParse(benchmark::State& state) {
  const std::vector<uint8_t> pristine = ScrambledStream<T>();
  std::vector<uint8_t> buffer(pristine.size());
  for (auto _ : state) {
    std::memcpy(buffer.data(), pristine.data(), pristine.size());
    std::span<uint8_t> held(buffer);
    int parsed = 0;
    for (;;) {
      const wire::Frame frame = wire::FindFrame(held);
      if (frame.status != wire::FrameStatus::Complete) break;
      const std::span<uint8_t> packet = held.first(frame.len);
      wire::OpenPacket(packet, kPrivateKey);
      T message;
      parsed += wire::ParseBody(std::span<const uint8_t>(packet), message).ok ? 1 : 0;
      benchmark::DoNotOptimize(message);
      held = held.subspan(frame.len);
    }
    if (parsed != kPacketsPerStream) state.SkipWithError("a packet did not parse");
  }
  state.SetItemsProcessed(state.iterations() * kPacketsPerStream);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pristine.size()));
}

// The limit: the copy into the receive buffer alone.
template <class T>
void BM_ReceiveCopyLimit(benchmark::State& state) {
  const std::vector<uint8_t> pristine = ScrambledStream<T>();
  std::vector<uint8_t> buffer(pristine.size());
  for (auto _ : state) {
    std::memcpy(buffer.data(), pristine.data(), pristine.size());
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPacketsPerStream);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pristine.size()));
}

BENCHMARK_TEMPLATE(BM_AssembleScramble, SC_GAME_SELECT_MARKER);
BENCHMARK_TEMPLATE(BM_AssembleScrambleReused, SC_GAME_SELECT_MARKER);
BENCHMARK_TEMPLATE(BM_SendCopyLimit, SC_GAME_SELECT_MARKER);
BENCHMARK_TEMPLATE(BM_AssembleScramble, SC_ROOM_INFO_SND);
BENCHMARK_TEMPLATE(BM_AssembleScrambleReused, SC_ROOM_INFO_SND);
BENCHMARK_TEMPLATE(BM_SendCopyLimit, SC_ROOM_INFO_SND);
BENCHMARK_TEMPLATE(BM_FrameUnscrambleParse, SC_GAME_SELECT_MARKER);
BENCHMARK_TEMPLATE(BM_ReceiveCopyLimit, SC_GAME_SELECT_MARKER);
BENCHMARK_TEMPLATE(BM_FrameUnscrambleParse, SC_ROOM_INFO_SND);
BENCHMARK_TEMPLATE(BM_ReceiveCopyLimit, SC_ROOM_INFO_SND);

}  // namespace

BENCHMARK_MAIN();
