// The steps behind the image core's operations, for the core itself and for the tests, fuzz
// targets and benchmarks that check them one by one: the checks after reading, the scan passes,
// block decoding and packing, and the unwrapping of advanced-compression images.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "TeleDisk10.h"

namespace td {

// The first step of a load: a "TD" image is kept; a "td" image is unwrapped into its plain form in
// place; anything else is ImageBadSignature.
ImageError CheckImageBytes(ImageBytes& bytes);
ImageError CheckImageBytes(std::vector<uint8_t>& bytes);

// The two passes of a load, each a visitor of WalkRecords. Without `raw` it is the geometry pass,
// which fills `info`; with `raw` it is the placement pass, which places every sector in its slot
// of the raw image using `info`, counts in `info.counts` what it found and, when given, lists it
// in `listing`. Both take only the tracks `layout` chooses.
ImageError ScanImage(std::span<const uint8_t> image, RawImageBuilder* raw, ImageInfo& info, unsigned flags,
                     const LayoutChoice& layout = {}, ImageListing* listing = nullptr);
ImageError ScanGeometry(std::span<const uint8_t> image, ImageInfo& info, unsigned flags,
                        const LayoutChoice& layout = {});

// Decodes one data block (`block` starts at its encoding byte and holds blockLength bytes) into
// `destination`, writing at most destination.size() bytes.
ImageError DecodeSectorBlock(std::span<const uint8_t> block, std::span<uint8_t> destination);

// The longest plain image: the last growth step of 8192 bytes below 2^31. The format's 32-bit
// offsets and sizes describe nothing longer, so a stream that decodes further is taken as ending
// there.
constexpr int32_t MaxPlainLength = INT32_MAX - 8192 + 1;

// Unwrapping of an advanced-compression image held in memory: replaces `fileBuffer` (the whole
// "td" file) with the plain image, decoding the stream that the header's version names. A plain
// image longer than `plainLimit` bytes (at most MaxPlainLength; tests set it lower) is cut there,
// as if the stream had ended.
void UnwrapPackedImage(std::vector<uint8_t>& fileBuffer, size_t plainLimit = MaxPlainLength);
// The same, the plain image returned and the file's bytes left as they are.
std::vector<uint8_t> UnwrappedImage(std::span<const uint8_t> file, size_t plainLimit = MaxPlainLength);

// A stream decoder of lzss/: the stream in, the bytes appended to the output, which never grows
// past the limit.
using StreamDecoder = size_t (*)(std::span<const uint8_t> input, std::vector<uint8_t>& output, size_t limit);
// The same unwrapping with the decoder `decode`, to check another decoding loop against it.
void UnwrapPackedImageWith(std::vector<uint8_t>& fileBuffer, StreamDecoder decode, size_t plainLimit = MaxPlainLength);

// Packs one sector for writing: encoding 1 when the sector is one repeated two-byte pattern,
// else encoding 0. `destination` holds at least source.size() + 1 bytes. Returns the block length.
int32_t PackSectorBlock(std::span<const uint8_t> source, std::span<uint8_t> destination);

}  // namespace td
