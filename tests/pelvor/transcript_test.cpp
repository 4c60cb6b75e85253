// pelvor's usage, help and bad-value texts, against one transcript written out in full. The other
// tests build their expected texts from the texts header; this one does not, so a changed text
// shows here. Change the transcript only with the texts, on purpose.
#include <gtest/gtest.h>

#include "ProgramRunner.h"

namespace td::test {
namespace {

constexpr std::string_view Golden = R"($ pelvor
[status 0]
Формат запуска: pelvor <входной_файл> [выходной файл]
Подробнее: pelvor --help
$ pelvor --help
[status 0]
Формат запуска: pelvor <входной_файл> [выходной файл]
  -                       стандартный ввод (вместо входного файла) или вывод (вместо выходного)
  --force                 заменить существующий выходной файл без вопроса
  --sync                  дождаться записи выходного файла на диск
  --info                  показать содержимое образа, ничего не записывая
  --json                  вывести отчет одним объектом JSON
  --to=raw|imd            записать сырой образ (так по умолчанию) или образ ImageDisk
  --salvage               записать прочитанное из повреждённого или обрезанного образа
  --output-dir=DIR        преобразовать каждый из образов в папку DIR
  --jobs=N                преобразовывать до N образов одновременно (1-256)
  --head=N                взять только сторону N (0-127)
  --cylinders=FIRST-LAST  взять только цилиндры с FIRST по LAST (0-254)
  --sectors=N             секторов на дорожке образа (1-255)
  --first-sector=N        номер сектора первого места дорожки (0-255)
  --size=BYTES            размер сектора образа (128-16384, степень двойки)
  --                      дальше только имена файлов
  --help                  показать эту справку
  --version               показать версию программы
$ pelvor --head=9x disk.td0
[status 1]
Ошибка: Неверное значение параметра --head=9x
$ pelvor --cylinders=5-300 disk.td0
[status 1]
Ошибка: Неверное значение параметра --cylinders=5-300
$ pelvor --to=imd --size=512 disk.td0
[status 1]
Ошибка: Неверное значение параметра --size=512
$ pelvor -h
[status 1]
Неизвестный параметр -h
)";

TEST(PelvorTranscript, UsageHelpAndBadValuesAsWrittenOut) {
  EXPECT_EQ(Transcript("pelvor", {{},
                                  {"--help"},
                                  {"--head=9x", "disk.td0"},
                                  {"--cylinders=5-300", "disk.td0"},
                                  {"--to=imd", "--size=512", "disk.td0"},
                                  {"-h"}}),
            Expected(Golden));
}

}  // namespace
}  // namespace td::test
