// The report pelvor prints of a loaded image: load messages, geometry lines, comment date and text.
#include "Report.h"

#include <algorithm>
#include <span>
#include <string>

#include "CommentDate.h"
#include "Console.h"
#include "Platform.h"

namespace td::pelvor {
namespace {

void WriteNumberLine(std::string_view label, unsigned value) {
  WriteOem(label);
  WriteText(std::to_string(value));
  WriteLineEnd();
}

// Writes the comment text: a zero byte ends a line; each run of other bytes is converted for
// the console as one piece.
void WriteCommentText(std::span<const uint8_t> text) {
  while (!text.empty()) {
    auto zero = std::find(text.begin(), text.end(), uint8_t{0});
    auto runLength = static_cast<size_t>(zero - text.begin());
    if (runLength > 0) WriteText(platform::CommentToConsole(text.first(runLength)));
    if (zero == text.end()) break;
    WriteLineEnd();
    text = text.subspan(runLength + 1);
  }
}

}  // namespace

std::string_view LoadErrorMessage(ImageError error) {
  switch (error) {
    case ImagePacked: return "Ошибка: Данный формат не поддерживается!";
    case ImageBadSignature: return "Ошибка: Формат не распознан или файл поврежден!";
    case ImageBadCrc: return "Ошибка CRC: Входной файл поврежден!";
    case ImageBadSectorHeader: return "Ошибка: Заголовок сектора содержит неверные данные!";
    case ImageBadEncoding:
    case ImageBadRunLength: return "Ошибка: Сектор содержит неверные данные!";
    case ImageFileError: return "Ошибка: Не удалось прочитать входной файл!";
    case ImageNoMemory: return "Ошибка: Не удалось выделить буфер в памяти!";
    case ImageOk: break;
  }
  return {};
}

void WriteReport(const ImageInfo& info) {
  WriteNumberLine("Сторон             = ", info.heads);
  WriteNumberLine("Дорожек            = ", info.cylinders);
  WriteNumberLine("Секторов           = ", info.sectors);
  WriteNumberLine("Размер сектора     = ", info.sectorSize);
  WriteNumberLine("Размер образа      = ", info.imageSize);
  WriteNumberLine("Длина комментария  = ", info.commentLength);
}

void WriteComment(const ImageInfo& info) {
  if (info.commentLength == 0) return;
  WriteOem("Дата комментария   = ");
  WriteText(CommentDateText(info));
  WriteLineEnd();

  // Only the bytes kept in memory are shown, and trailing zero bytes carry no text.
  size_t length = std::min<size_t>(info.commentLength, info.comment.size());
  while (length > 0 && info.comment[length - 1] == 0) --length;
  WriteLineEnd();
  WriteCommentText(std::span(info.comment).first(length));
  WriteLineEnd();
}

bool WriteLossWarnings(const ImageInfo& info) {
  if (info.unplacedSectors != 0)
    WriteNumberLine("Предупреждение: секторов с данными вне образа: ", info.unplacedSectors);
  if (info.resizedSectors != 0) WriteNumberLine("Предупреждение: секторов другого размера: ", info.resizedSectors);
  // Real images end with the end record; without it the file was most likely cut short.
  if (!info.endRecordSeen) WriteOemLine("Предупреждение: нет записи конца образа, образ может быть неполным");
  return info.unplacedSectors != 0 || info.resizedSectors != 0 || !info.endRecordSeen;
}

}  // namespace td::pelvor
