// Decoder of the older advanced-compression stream: a sequence of blocks of 12-bit LZW codes,
// each block with a string table of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace td {

inline constexpr int LzwCodeBits = 12;
// Table entries 0..4095; entries 0..255 are the single bytes, the others are added by the codes.
inline constexpr int LzwTableSize = 1 << LzwCodeBits;
inline constexpr int LzwFirstFreeEntry = 256;
// Longest string of an entry: each added entry is at most one byte longer than the entry before.
inline constexpr int LzwMaxStringLength = LzwTableSize - LzwFirstFreeEntry + 1;
// A block word W = 3 x the block's code count fits 16 bits; (W + 1) / 2 code bytes follow it.
inline constexpr int LzwMaxBlockCodes = 0xFFFF / 3;
inline constexpr int LzwMaxBlockBytes = (3 * LzwMaxBlockCodes + 1) / 2;
// The output ends before it would pass this many bytes: no plain image that the format's 32-bit
// sizes describe is longer, and the margin keeps the image header and the output buffer's
// growth step below 2^31 too.
inline constexpr size_t LzwOutputLimit = INT32_MAX - 0xFFFF;

// Decodes the blocks of the stream `input`, appending the decoded bytes to `output`, and returns
// their number. A malformed stream ends the decoding where it stands, keeping what came before:
// a block word that is cut or not a multiple of 3, a code above the next free entry (or a first
// code above 255), a code whose bytes the input does not hold, or a string that would take
// `output` past LzwOutputLimit bytes. Besides `output`, the memory used is fixed.
size_t LzwDecode(std::span<const uint8_t> input, std::vector<uint8_t>& output);
// LzwDecode with another limit of the output's size in place of LzwOutputLimit (at most that),
// so that a caller cuts a longer output and a test reaches the limit without decoding gigabytes.
size_t LzwDecodeUpTo(std::span<const uint8_t> input, std::vector<uint8_t>& output, size_t limit);

}  // namespace td
