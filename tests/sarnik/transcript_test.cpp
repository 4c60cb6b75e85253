// sarnik's usage, help and number-error texts, against one transcript written out in full. The
// other tests build their expected texts from the texts header; this one does not, so a changed
// text shows here. Change the transcript only with the texts, on purpose.
#include <gtest/gtest.h>

#include "ProgramRunner.h"

namespace td::test {
namespace {

// "SARNIK" stands for the program's file name, which the usage and the fatal report show as the
// system names it (sarnik, or sarnik.exe on Windows).
constexpr std::string_view Golden = R"($ sarnik
[status 0]

SARNIK [-t=X] [-h=X -c=XX -n=XX -s=XXX] [-d=X] [-a=X] [-comment=TEXT] [--force] [--sync] input_file [output_file]

Параметры диска (без -h, -c, -n, -s геометрия берётся из загрузочного сектора FAT или по размеру файла):
 -t[ype]=X             Тип дисковода
                         0=5.25" / 96 tpi disk in 48 tpi drive
                         1=5.25" / 360K
                         2=5.25" / 1.2M
                         3=3.5"  / 720K
                         4=3.5"  / 1.44M
                         5=8"    / ?
                         6=3.5"  / ?
 -h[eads]=X            Количество сторон (1, 2)
 -с[cylinders]=XX      Количество цилиндров (обычно 40 или 80)
 -n[sec]=XX            Количество секторов
 -s[ize]=XXX           Размер сектора (128, 256, 512, 1024)

Необязательные параметры:
 -d[ensity]=X          Плотность записи, кбит/c (0=250, 1=300, 2=500)
                         (360K, 720K:  250 кбит/c)
                         (1.2M, 1.44M: 500 кбит/c)
 -a[dvanced]=X         Расширенное сжатие (0=нет, 1=да)
 -comment=TEXT         Комментарий; символ | начинает новую строку
 --force               Заменить существующий выходной файл без вопроса
 --sync                Дождаться записи выходного файла на диск
$ sarnik --help
[status 0]

SARNIK [-t=X] [-h=X -c=XX -n=XX -s=XXX] [-d=X] [-a=X] [-comment=TEXT] [--force] [--sync] input_file [output_file]

Параметры диска (без -h, -c, -n, -s геометрия берётся из загрузочного сектора FAT или по размеру файла):
 -t[ype]=X             Тип дисковода
                         0=5.25" / 96 tpi disk in 48 tpi drive
                         1=5.25" / 360K
                         2=5.25" / 1.2M
                         3=3.5"  / 720K
                         4=3.5"  / 1.44M
                         5=8"    / ?
                         6=3.5"  / ?
 -h[eads]=X            Количество сторон (1, 2)
 -с[cylinders]=XX      Количество цилиндров (обычно 40 или 80)
 -n[sec]=XX            Количество секторов
 -s[ize]=XXX           Размер сектора (128, 256, 512, 1024)

Необязательные параметры:
 -d[ensity]=X          Плотность записи, кбит/c (0=250, 1=300, 2=500)
                         (360K, 720K:  250 кбит/c)
                         (1.2M, 1.44M: 500 кбит/c)
 -a[dvanced]=X         Расширенное сжатие (0=нет, 1=да)
 -comment=TEXT         Комментарий; символ | начинает новую строку
 --force               Заменить существующий выходной файл без вопроса
 --sync                Дождаться записи выходного файла на диск
 -                     Стандартный ввод вместо входного файла или вывод вместо выходного
 --help                Показать эту справку
 --version             Показать версию программы
$ sarnik -c=8x in.img
[status 1]
[stderr]
Exception EConvertError in module SARNIK at 00000000.
'8x' is not a valid integer value.

$ sarnik -h=2147483648 in.img
[status 1]
[stderr]
Exception EConvertError in module SARNIK at 00000000.
'2147483648' is not a valid integer value.

)";

TEST(SarnikTranscript, UsageHelpAndNumberErrorsAsWrittenOut) {
  std::string golden(Golden);
  for (size_t at = golden.find("SARNIK"); at != std::string::npos; at = golden.find("SARNIK", at))
    golden.replace(at, 6, ProgramFileName("sarnik"));
  EXPECT_EQ(Transcript("sarnik", {{}, {"--help"}, {"-c=8x", "in.img"}, {"-h=2147483648", "in.img"}}), Expected(golden));
}

}  // namespace
}  // namespace td::test
