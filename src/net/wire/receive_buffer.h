#pragma once

// A fixed receive buffer: bytes arrive behind those held, complete packets are consumed from the
// front, and the unconsumed bytes always start at offset 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace wire {

struct ReceiveBuffer {
  static constexpr std::size_t BufferSize = 16384;

  std::array<uint8_t, BufferSize> stream{};
  std::size_t size = 0;

  std::span<uint8_t> Held() { return std::span<uint8_t>(stream).first(size); }
  std::span<uint8_t> Free() { return std::span<uint8_t>(stream).subspan(size); }
  // Bytes were received into Free(); n is clamped to the free space.
  void Commit(std::size_t n) { size += n < BufferSize - size ? n : BufferSize - size; }
  // Appends what fits and returns how many bytes were taken.
  std::size_t Append(std::span<const uint8_t> bytes) {
    const std::size_t n = bytes.size() < BufferSize - size ? bytes.size() : BufferSize - size;
    if (n > 0) std::memcpy(stream.data() + size, bytes.data(), n);
    size += n;
    return n;
  }
  // Drops the first n bytes held and moves the rest to the front.
  void Consume(std::size_t n) {
    if (n >= size) {
      size = 0;
      return;
    }
    std::memmove(stream.data(), stream.data() + n, size - n);
    size -= n;
  }
  void Clear() { size = 0; }
};

}  // namespace wire
