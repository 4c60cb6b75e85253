// The TeleDisk image core in memory, as the programs use it: record layouts, CRC-16, loading an
// image's bytes into a raw image, and writing a plain image's records. Nothing here touches files
// or the console; a failure of the image is an ImageError, while memory running out throws
// std::bad_alloc. Files: ImageFile.h; the steps behind these operations: internal/ImageSteps.h.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "ImageBytes.h"
#include "ImageInfo.h"
#include "RawImage.h"
#include "UTypes.h"

namespace td {

constexpr size_t ImageHeaderSize = 12;
constexpr size_t CommentHeaderSize = 10;
constexpr size_t TrackHeaderSize = 4;
constexpr size_t SectorHeaderSize = 6;

constexpr uint8_t EndOfImageMark = 255;    // TrackHeader.sectorCount of the end record
constexpr uint8_t EndSectorNumber = 101;   // a sector numbered so ends the image
constexpr int32_t MaxCylinders = 255;      // cylinders 0..254: a reader refuses a track of cylinder 255
constexpr unsigned MaxSides = 128;         // sides 0..127: bit 7 of a track's head byte marks FM
constexpr uint8_t NoDataMask = 0x30;       // SectorHeader.flags bits meaning "no data block"
constexpr uint8_t NoDataSizeCode = 8;      // size codes from here on mean "no data block"
constexpr uint8_t NoIdFieldFlag = 0x40;    // SectorHeader.flags bit: a dummy sector, data without an ID field
constexpr uint8_t StepComment = 0x80;      // ImageHeader.stepping bit: a comment block follows
constexpr uint8_t CrcErrorFlag = 0x02;     // SectorHeader.flags bit: TeleDisk read the sector with a CRC error
constexpr uint8_t DeletedDataFlag = 0x04;  // SectorHeader.flags bit: the sector has a deleted-data mark
constexpr uint8_t FmTrackFlag = 0x80;      // TrackHeader.head bit: the track is recorded in FM
constexpr uint8_t FmDiskFlag = 0x80;       // ImageHeader.dataRate bit: the disk is recorded in FM

constexpr uint8_t EncodingRaw = 0;
constexpr uint8_t EncodingRepeat = 1;
constexpr uint8_t EncodingRuns = 2;

struct ImageHeader {
  std::array<uint8_t, 2> signature{};
  uint8_t volumeSequence = 0;
  uint8_t checkByte = 0;
  uint8_t version = 0;
  uint8_t dataRate = 0;
  uint8_t driveType = 0;
  uint8_t stepping = 0;
  uint8_t allocationFlag = 0;
  uint8_t sides = 0;
  uint16_t crc = 0;
};

struct CommentHeader {
  uint16_t crc = 0;
  uint16_t length = 0;
  uint8_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
};

struct TrackHeader {
  uint8_t sectorCount = 0;
  uint8_t cylinder = 0;
  uint8_t head = 0;
  uint8_t crc = 0;
};

struct SectorHeader {
  uint8_t cylinder = 0;
  uint8_t head = 0;
  uint8_t sectorNumber = 0;
  uint8_t sizeCode = 0;
  uint8_t flags = 0;
  uint8_t crc = 0;
};

inline constexpr std::array<uint8_t, 2> PlainSignature{0x54, 0x44};   // "TD"
inline constexpr std::array<uint8_t, 2> PackedSignature{0x74, 0x64};  // "td"
// ImageHeader.version of a "td" image from which on its stream is LZHUF (TeleDisk 2.x); below
// it the stream is TeleDisk 1.x's blocks of LZW codes.
constexpr uint8_t FirstLzhufVersion = 20;

constexpr uint8_t ImageVersion = 0x15;     // ImageHeader.version of the images written here
constexpr int32_t RepeatBlockLength = 5;   // blockLength of an EncodingRepeat block
constexpr uint8_t MaxWrittenSizeCode = 7;  // above it a sector has no data block or no 16-bit length

// The bytes of a sector of `sizeCode`.
constexpr size_t SectorSize(uint8_t sizeCode) { return size_t{128} << sizeCode; }
// The low 8 bits, as the one-byte CRC fields and the cylinder fields keep them (of a negative
// number, those of its two's complement).
template <std::integral T>
constexpr uint8_t LowByte(T value) {
  return static_cast<uint8_t>(static_cast<std::make_unsigned_t<T>>(value) & 0xFF);
}

// Record parsing and serialising, field by field in file order.
ImageHeader ParseImageHeader(std::span<const uint8_t, ImageHeaderSize> bytes);
CommentHeader ParseCommentHeader(std::span<const uint8_t, CommentHeaderSize> bytes);
TrackHeader ParseTrackHeader(std::span<const uint8_t, TrackHeaderSize> bytes);
SectorHeader ParseSectorHeader(std::span<const uint8_t, SectorHeaderSize> bytes);
std::array<uint8_t, ImageHeaderSize> ToBytes(const ImageHeader& header);
std::array<uint8_t, CommentHeaderSize> ToBytes(const CommentHeader& header);
std::array<uint8_t, TrackHeaderSize> ToBytes(const TrackHeader& header);
std::array<uint8_t, SectorHeaderSize> ToBytes(const SectorHeader& header);

// CRC-16 with polynomial 0xA097, initial value 0, no reflection, no final XOR.
void Crc16Update(uint16_t& crc, std::span<const uint8_t> data);
uint16_t Crc16(std::span<const uint8_t> data);

// The CRCs the records carry: Crc16 of the image header's bytes 0..9, the low byte of Crc16 of a
// track header's bytes 0..2, and the low byte of Crc16 of a sector's data.
uint16_t HeaderCrc(const ImageHeader& header);
uint8_t TrackCrc(const TrackHeader& track);
uint8_t SectorCrc(std::span<const uint8_t> data);

// Whether `bytes` start with a TeleDisk image header: "TD" or "td", and in bytes 10..11 the CRC
// of bytes 0..9 as stored.
bool IsTeleDiskHeader(std::span<const uint8_t> bytes);

// A sector header has a data block after it unless its flags or its size code say it has none.
constexpr bool HasDataBlock(const SectorHeader& sector) {
  return (sector.flags & NoDataMask) == 0 && sector.sizeCode < NoDataSizeCode;
}
// TeleDisk's own dummy sectors carry data without an ID field: the disk never had them.
constexpr bool HasIdField(const SectorHeader& sector) { return (sector.flags & NoIdFieldFlag) == 0; }

// The side a track header names, without the FM mark of its head byte, and that mark.
constexpr uint8_t SideOf(const TrackHeader& track) { return track.head & static_cast<uint8_t>(~FmTrackFlag); }
constexpr bool IsFm(const TrackHeader& track) { return (track.head & FmTrackFlag) != 0; }

// The records of a plain image as a walk hands them out, with their offsets in the image bytes.
struct TrackRecord {
  TrackHeader header;
  size_t offset = 0;
};
struct SectorRecord {
  SectorHeader header;
  size_t offset = 0;
  bool hasData = false;            // a data block follows the header
  std::span<const uint8_t> block;  // the data block from its encoding byte on: blockLength bytes
  // Numbered within its track's sector count; only such a sector can have a slot of its own.
  bool Numbered(const TrackHeader& track) const { return header.sectorNumber <= track.sectorCount; }
};

// What a walk over the records tells its visitor, in file order. The walk reads and checks the
// records; the visitor only looks.
class RecordVisitor {
 public:
  virtual ~RecordVisitor() = default;
  // The image header and, when its stepping bit says so, the comment block and its text.
  virtual void Header(const ImageHeader& /*header*/, const CommentHeader* /*comment*/,
                      std::span<const uint8_t> /*commentText*/) {}
  virtual void Track(const TrackRecord& /*track*/) {}
  // Whether Sector gets the sector's data: decoded (sector-size bytes) and, under LoadCheckCrc,
  // checked against its CRC before it is handed on.
  virtual bool WantsData(const TrackRecord& /*track*/, const SectorRecord& /*sector*/) { return false; }
  virtual void Sector(const TrackRecord& /*track*/, const SectorRecord& /*sector*/, std::span<const uint8_t> /*data*/) {
  }
  // A track read to its end: not the one whose sector numbered 101 ended the image.
  virtual void TrackEnd(const TrackRecord& /*track*/) {}
  // The walk is over without an error; `endMark`: an end record or a sector numbered 101 ended
  // it, rather than the end of the bytes.
  virtual void End(bool /*endMark*/) {}
  // A record after the image header is damaged or cut: `track` is the track being read, if its
  // header was good, and `sector` the sector whose header was read, if the fault is in its length
  // or data. True ends the walk there as at the end of the bytes (End follows); false fails it.
  virtual bool Fault(const RecordFault& /*fault*/, const TrackRecord* /*track*/, const SectorRecord* /*sector*/) {
    return false;
  }
};

// Walks the records of a plain image in file order and stops at the first record that is wrong:
// a header that is not "TD" (ImagePacked for "td"), a cut header or comment (ImageBadSignature),
// a CRC under LoadCheckCrc (ImageBadCrc), a track of cylinder 255 (ImageBadSectorHeader), a file
// that ends inside a track's sector records (ImageTruncated), or a block that does not decode.
// A file that ends inside a track header, or after a track's last sector, ends the tracks.
ImageError WalkRecords(std::span<const uint8_t> image, unsigned flags, RecordVisitor& visitor);

// Which stream an image file holds: a plain image, or advanced compression of TeleDisk 2.x
// (LZHUF) or of TeleDisk 1.x (LZW), told by its header.
enum class ImageFormat : uint8_t { Plain, Lzhuf, Lzw };
ImageFormat FormatOf(const ImageHeader& header);

// What the placement pass found, record by record, for a listing of the image: the header as the
// file stores it (none for a file without a TeleDisk signature), and every track and sector record
// with where its data lies in the raw image and why it does not land there as it is. Kept up to
// the record where a load failed.
// After a salvage, the damaged sector whose header was read is listed as missing, and so is every
// slot that no record read names, as a sector not read (its header made of its place: the
// track's cylinder and side, the slot's number and size), in a track not read when no record of
// that track was. A salvaging load of a file without its end record lists those slots too.
struct ListedSector {
  SectorHeader header;
  std::optional<size_t> offset;
  SectorLoss reason = SectorLoss::None;
  bool read = true;
};
struct ListedTrack {
  TrackHeader header;
  std::vector<ListedSector> sectors;
  bool read = true;
};
struct ImageListing {
  std::optional<ImageHeader> fileHeader;
  std::vector<ListedTrack> tracks;
};

// What the user fixes of the raw image's layout; the geometry pass chooses the rest from the
// chosen tracks. Tracks of another side or outside the cylinders are left out of both passes, so
// their sectors are neither placed nor counted.
struct LayoutChoice {
  std::optional<uint8_t> head = std::nullopt;  // only this side
  std::optional<uint8_t> firstCylinder = std::nullopt;
  std::optional<uint8_t> lastCylinder = std::nullopt;  // physical, inclusive, given with firstCylinder
  std::optional<uint8_t> sectors = std::nullopt;       // slots per track
  std::optional<uint8_t> firstSector = std::nullopt;   // the number of the first slot
  std::optional<uint16_t> sectorSize = std::nullopt;
  bool Any() const { return head || firstCylinder || sectors || firstSector || sectorSize; }
  bool Takes(const TrackHeader& track) const {
    return (!head || SideOf(track) == *head) && (!firstCylinder || track.cylinder >= *firstCylinder) &&
           (!lastCylinder || track.cylinder <= *lastCylinder);
  }
};

// Loads an image held whole in memory (a file's bytes, kept in the buffer they come in): the
// signature (a "td" image is unwrapped into its plain form, anything but "TD" or "td" is
// ImageBadSignature), the geometry pass, the placement pass. `raw` receives the raw image, which
// keeps the plain image and where each slot's data lies in it (also after a placement error); it is
// left empty when an earlier step fails or the image holds no countable sector. `listing`, when
// given, receives what the placement pass found; `layout` is what the user fixed of the raw image.
// `plainImage`, when given, receives a copy of the plain image that both passes walked (a "td"
// image unwrapped) after a load without an error, for a writer of another format to walk again
// (RawImage::PlainImage is the same without the copy).
struct LoadOptions {
  ImageListing* listing = nullptr;
  LayoutChoice layout;
  std::vector<uint8_t>* plainImage = nullptr;
};
ImageError LoadImageBytes(ImageBytes fileBytes, ImageInfo& info, RawImage& raw, unsigned flags,
                          const LoadOptions& options = {});
// The same with the raw image laid out in memory (RawImage::Bytes).
ImageError LoadImageBytes(ImageBytes fileBytes, ImageInfo& info, std::vector<uint8_t>& raw, unsigned flags,
                          const LoadOptions& options = {});

// A comment block to write: its date and time (the date fields of `header`; its length and CRC
// are computed on writing) and its text, at most 65535 bytes.
struct ImageComment {
  CommentHeader header;
  std::vector<uint8_t> text;
};

// What a plain image is written from: the image header (its CRC is computed on writing), the
// number of cylinders, the sector count and size code that every track shares, and the comment,
// if any.
struct PlainImageLayout {
  ImageHeader header;
  int32_t cylinders = 0;
  uint8_t sectorCount = 0;
  uint8_t sizeCode = 0;
  std::optional<ImageComment> comment{};
};

// The raw image size a layout needs: sides x cylinders x sectors x sector size, exactly (negative
// for a negative cylinder count).
int64_t RawImageSize(const PlainImageLayout& layout);

// Whether a reader gets every track of the layout back: cylinder numbers of at most 254 (a reader
// refuses 255) and sector numbers of at most 100 (101 ends the image). Head numbers run to
// sides - 1, at most 127. A layout without tracks holds no number at all.
bool LayoutReadsBack(const PlainImageLayout& layout);

// The bytes of the plain image holding `raw` (sectors in cylinder, head, sector order): the image
// header, the comment block when the layout has a comment (the header's StepComment bit then set,
// the block's CRC that of its bytes 2..9 and the text, as TeleDisk computes it), for every cylinder
// and head a track header and its sectors, each packed with PackSectorBlock, and the end record,
// which keeps bytes 1..3 of the last track header. Nothing when raw.size() differs from
// RawImageSize, the size code exceeds MaxWrittenSizeCode, the layout does not read back or the
// comment is longer than 65535 bytes.
std::optional<std::vector<uint8_t>> WritePlainImage(const PlainImageLayout& layout, std::span<const uint8_t> raw);

// The advanced-compression image holding what `plainImage` holds: its header with the signature
// "td" and the CRC of bytes 0..9 as stored, "td" included (as TeleDisk writes it), then the LZHUF
// stream of every byte after the header. Unwrapped, it gives `plainImage` back exactly. Nothing
// when `plainImage` is shorter than its header.
std::optional<std::vector<uint8_t>> PackPlainImage(std::span<const uint8_t> plainImage);

}  // namespace td
