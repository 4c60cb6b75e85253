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
ImageError CheckImageBytes(std::vector<uint8_t>& bytes);

// The two passes of a load, each a visitor of WalkRecords. Without `raw` it is the geometry pass,
// which fills `info`; with `raw` it is the placement pass, which decodes every sector into its
// slot using `info`, counts in `info.counts` what it found and, when given, lists it in `listing`.
// Both take only the tracks `layout` chooses.
ImageError ScanImage(std::span<const uint8_t> image, std::optional<std::span<uint8_t>> raw, ImageInfo& info,
                     unsigned flags, const LayoutChoice& layout = {}, ImageListing* listing = nullptr);
ImageError ScanGeometry(std::span<const uint8_t> image, ImageInfo& info, unsigned flags,
                        const LayoutChoice& layout = {});

// Decodes one data block (`block` starts at its encoding byte and holds blockLength bytes) into
// `destination`, writing at most destination.size() bytes.
ImageError DecodeSectorBlock(std::span<const uint8_t> block, std::span<uint8_t> destination);

// Unwrapping of an advanced-compression image held in memory: the decoders' source and sink
// over the unwrap state, and the step that replaces `fileBuffer` with the plain image, decoding
// the stream that the header's version names.
void ReadPackedBytes(uint8_t* buffer, uint16_t wanted, uint16_t& got);
void AppendPlainBytes(const uint8_t* bytes, uint16_t count, uint16_t& taken);
void UnwrapPackedImage(std::vector<uint8_t>& fileBuffer);

// Packs one sector for writing: encoding 1 when the sector is one repeated two-byte pattern,
// else encoding 0. `destination` holds at least source.size() + 1 bytes. Returns the block length.
int32_t PackSectorBlock(std::span<const uint8_t> source, std::span<uint8_t> destination);

}  // namespace td
