// Decoder of the older advanced-compression stream: a sequence of blocks of 12-bit LZW codes,
// each block with a string table of its own.
#pragma once

#include <cstdint>

#include "UTypes.h"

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
// The decoded bytes go to the sink in pieces of at most this many bytes.
inline constexpr int LzwSinkPiece = 8192;
// The output ends before it would pass this many bytes: no plain image that the format's 32-bit
// sizes describe is longer, and the margin keeps the image header and the output buffer's
// growth step below 2^31 too.
inline constexpr int32_t LzwOutputLimit = INT32_MAX - 0xFFFF;

// Decodes the blocks read from `source` until it runs out, handing the decoded bytes to `sink`
// in pieces of at most LzwSinkPiece bytes, and returns the number of bytes handed over. A malformed stream ends the
// decoding where it stands, keeping what came before: a block word that is cut or not a multiple of 3, a code above the
// next free entry (or a first code above 255), a code whose bytes the source cannot deliver, or a string that would
// take the output past LzwOutputLimit.
int32_t LzwDecode(ByteSource source, ByteSink sink);
// LzwDecode with another output limit in place of LzwOutputLimit (at most that), so that a test
// reaches the limit without decoding gigabytes.
int32_t LzwDecodeUpTo(ByteSource source, ByteSink sink, int32_t outputLimit);

}  // namespace td
