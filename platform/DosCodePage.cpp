// Code page 866 to Unicode.
#include "DosCodePage.h"

#include <array>

#include "Platform.h"

namespace td::platform {
namespace {

// Bytes 0xB0..0xDF (box drawing) and 0xF0..0xFF; the letters are computed.
constexpr std::array<char16_t, 48> BoxDrawing{
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};
constexpr std::array<char16_t, 16> UpperRow{0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
                                            0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};

}  // namespace

// The lower-case letters are split around the box drawing: 0xAF gives U+043F and 0xE0 goes on with
// U+0440. Each byte has a character, so there is no failure to report.
char32_t Cp866ToUnicode(uint8_t byte) {
  if (byte < 0x80) return byte;
  if (byte < 0xB0) return 0x0410 + (byte - 0x80);  // А..Я, а..п
  if (byte < 0xE0) return BoxDrawing[byte - 0xB0];
  if (byte < 0xF0) return 0x0440 + (byte - 0xE0);  // р..я
  return UpperRow[byte - 0xF0];
}

// Takes a code point up to U+10FFFF and checks nothing itself. U+0416 becomes 0xD0 0x96: the top
// five bits go into the lead byte, the low six into the next.
void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Zero bytes end the comment's lines, so they become line feeds; other control bytes pass through
// unchanged.
std::string CommentToUtf8(std::span<const uint8_t> bytes) {
  std::string text;
  for (uint8_t byte : bytes) {
    if (byte == 0) text += '\n';
    else AppendUtf8(text, Cp866ToUnicode(byte));
  }
  return text;
}

// `at` must lie inside `text`, as the lead byte is read unchecked. A length of 0 tells the caller
// that no character starts here.
Utf8Character DecodeUtf8At(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // -1 marks a byte that cannot lead: a continuation byte, 0xC0 and 0xC1, which could only start
  // overlong forms, and 0xF5 up, past U+10FFFF.
  const int extra = lead < 0x80 ? 0 : lead < 0xC2 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF5 ? 3 : -1;
  if (extra < 0 || text.size() - at - 1 < static_cast<size_t>(extra)) return {};
  // The mask drops the length bits of the lead: with one extra byte it is 0x1F, so 0xD0 leaves
  // 0x10, and 0x96 then makes it 0x416.
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (size_t k = 1; k <= static_cast<size_t>(extra); ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return {};
    c = c << 6 | (next & 0x3F);
  }
  // The shortest form only, and no surrogate or code point past U+10FFFF.
  const char32_t least[] = {0, 0x80, 0x800, 0x10000};
  // 0xE0 0x80 0x80 decodes to 0, below the 0x800 that three bytes must reach, and is refused.
  if (c < least[extra] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return {};
  return {c, static_cast<size_t>(extra) + 1};
}

// One malformed character refuses the whole text; an empty text gives an empty string.
std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const Utf8Character character = DecodeUtf8At(text, i);
    if (character.length == 0) return std::nullopt;
    out += character.codePoint;
    i += character.length;
  }
  return out;
}

// Searches the forward mapping, so both directions agree: U+0416 is found at 0x86. A character
// without a byte refuses the whole text.
std::optional<std::string> ToCp866(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) {
    int found = -1;
    for (int byte = 0; byte < 256 && found < 0; ++byte) {
      if (Cp866ToUnicode(static_cast<uint8_t>(byte)) == c) found = byte;
    }
    if (found < 0) return std::nullopt;
    out += static_cast<char>(found);
  }
  return out;
}

}  // namespace td::platform
