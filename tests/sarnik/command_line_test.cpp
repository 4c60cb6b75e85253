// The option parser as a function: what each argument list stores, or which message ends the run.
#include <gtest/gtest.h>

#include <functional>

#include "CommandLine.h"
#include "Console.h"
#include "SarnikTexts.h"

namespace td::sarnik {
namespace {

using Args = std::vector<std::string>;

ConversionState Parsed(const Args& args) {
  auto outcome = ParseCommandLine(args);
  if (auto* message = std::get_if<Message>(&outcome)) {
    ADD_FAILURE() << "stopped with message '" << message->text << message->argument << "'";
    return {};
  }
  return std::get<ConversionState>(outcome);
}

// The field that each case checks, read as one number.
using Field = std::function<int64_t(const ConversionState&)>;
const Field DriveType = [](const ConversionState& s) { return s.ImageHeader.driveType; };
const Field Sides = [](const ConversionState& s) { return s.ImageHeader.sides; };
const Field Cylinders = [](const ConversionState& s) { return s.CylinderCount; };
const Field SectorCount = [](const ConversionState& s) { return s.TrackHeader.sectorCount; };
const Field SizeCode = [](const ConversionState& s) { return s.SectorHeader.sizeCode; };
const Field DataRate = [](const ConversionState& s) { return s.ImageHeader.dataRate; };
const Field Advanced = [](const ConversionState& s) { return int64_t{s.Advanced}; };

struct StoredCase {
  Args args;  // "in" is added as the input file name
  Field field;
  int64_t expected;
};

TEST(ParseCommandLine, StoresEachOptionInItsField) {
  const std::vector<StoredCase> cases = {
      // letter case of the names, short and long forms
      {{"-t=2"}, DriveType, 2},
      {{"-T=2"}, DriveType, 2},
      {{"-Type=2"}, DriveType, 2},
      {{"-TYPE=2"}, DriveType, 2},
      {{"-heads=2"}, Sides, 2},
      {{"-CYLINDERS=80"}, Cylinders, 80},
      {{"-с=80"}, Cylinders, 80},  // the Cyrillic es of the usage text
      {{"-Nsec=18"}, SectorCount, 18},
      {{"-SIZE=512"}, SizeCode, 2},
      {{"-Density=1"}, DataRate, 1},
      // values are trimmed of blanks and control characters
      {{"-t= 2 "}, DriveType, 2},
      {{"-t=\t3\x1f"}, DriveType, 3},
      {{"-s=  1024 "}, SizeCode, 3},
      // low 8 bits for the byte fields, all 32 for the cylinder count; no range test
      {{"-t=258"}, DriveType, 2},
      {{"-h=-1"}, Sides, 255},
      {{"-h=258"}, Sides, 2},
      {{"-c=-5"}, Cylinders, -5},
      {{"-c=300"}, Cylinders, 300},
      {{"-h=2", "-n=9"}, Cylinders, 0},  // no cylinders option at all
      {{"-n=$112"}, SectorCount, 0x12},
      // number forms
      {{"-h=+2"}, Sides, 2},
      {{"-h=$2"}, Sides, 2},
      {{"-h=x2"}, Sides, 2},
      {{"-h=X2"}, Sides, 2},
      {{"-h=0x2"}, Sides, 2},
      {{"-h=0X2"}, Sides, 2},
      {{"-h=002"}, Sides, 2},
      // every size text, and 128-byte sectors without a size option
      {{"-s=128"}, SizeCode, 0},
      {{"-s=256"}, SizeCode, 1},
      {{"-s=512"}, SizeCode, 2},
      {{"-s=1024"}, SizeCode, 3},
      {{"-s=2048"}, SizeCode, 4},
      {{"-s=4096"}, SizeCode, 5},
      {{}, SizeCode, 0},
      // data rate: its default follows the drive type; 255 in the low bits counts as not given
      {{"-t=2"}, DataRate, 2},
      {{"-t=4"}, DataRate, 2},
      {{"-t=3"}, DataRate, 0},
      {{"-t=1"}, DataRate, 0},
      {{}, DataRate, 0},
      {{"-d=1", "-t=2"}, DataRate, 1},
      {{"-t=4", "-d=255"}, DataRate, 2},
      {{"-d=-1", "-t=4"}, DataRate, 2},
      {{"-d=511", "-t=2"}, DataRate, 2},
      {{"-d=5"}, DataRate, 5},
      {{"-d=0", "-t=4"}, DataRate, 0},
      // the compression: 0 (as without the option) or 1, in any number form
      {{}, Advanced, 0},
      {{"-a=0"}, Advanced, 0},
      {{"-a=1"}, Advanced, 1},
      {{"-A=$1"}, Advanced, 1},
      {{"-Advanced=0x1"}, Advanced, 1},
      {{"-a=1", "-a=0"}, Advanced, 0},
      // a repeated option keeps its last value, wherever the file name stands
      {{"-t=1", "-t=3"}, DriveType, 3},
      {{"-n=9", "out", "-n=18"}, SectorCount, 18},
  };
  for (const auto& c : cases) {
    Args args = c.args;
    args.insert(args.begin() + static_cast<std::ptrdiff_t>(args.size() / 2), "in");
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(c.field(Parsed(args)), c.expected);
  }
}

// The comment in code page 866, a line per '|', each ended by a zero byte; trimmed of the blanks
// and tabs at its ends alone, every other character kept as it is.
TEST(ParseCommandLine, StoresTheCommentAsItsLines) {
  const std::pair<std::string, std::string> cases[] = {
      {"-comment=Work disk", std::string("Work disk\0", 10)},
      {"-COMMENT=a|b", std::string("a\0b\0", 4)},
      {"-Comment=|", std::string("\0\0", 2)},
      {"-comment= two  spaces ", std::string("two  spaces\0", 12)},
      {"-comment=Привет", std::string("\x8F\xE0\xA8\xA2\xA5\xE2\0", 7)},
      {"-comment=\t X \t", std::string("X\0", 2)},
      {"-comment=\x1b[1mX\x07", std::string("\x1b[1mX\x07\0", 7)},
      {"-comment=\rX\n", std::string("\rX\n\0", 4)},
  };
  for (const auto& [option, text] : cases) {
    SCOPED_TRACE(option);
    const ConversionState state = Parsed({option, "in"});
    ASSERT_TRUE(state.Comment.has_value());
    EXPECT_EQ(std::string(state.Comment->begin(), state.Comment->end()), text);
  }
  EXPECT_FALSE(Parsed({"in"}).Comment.has_value());
}

// --force and --sync anywhere among the arguments, and only so written.
TEST(ParseCommandLine, TakesForceAndSyncAnywhere) {
  EXPECT_FALSE(Parsed({"in", "out"}).Force);
  EXPECT_FALSE(Parsed({"in", "out"}).Sync);
  EXPECT_TRUE(Parsed({"--force", "in", "out"}).Force);
  EXPECT_FALSE(Parsed({"--force", "in", "out"}).Sync);
  EXPECT_TRUE(Parsed({"--sync", "in", "out"}).Sync);
  EXPECT_FALSE(Parsed({"--sync", "in", "out"}).Force);
  const ConversionState state = Parsed({"in", "-h=1", "--force", "out", "--sync"});
  EXPECT_TRUE(state.Force);
  EXPECT_TRUE(state.Sync);
  EXPECT_EQ(state.OutputFileName, "out");
}

TEST(ParseCommandLine, FillsTheFixedHeaderFields) {
  const ConversionState state = Parsed({"-t=4", "-h=2", "-c=80", "-n=18", "-s=512", "disk.img"});
  const auto bytes = ToBytes(state.ImageHeader);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10),
            (std::vector<uint8_t>{0x54, 0x44, 0x00, 0x00, 0x15, 0x02, 0x04, 0x00, 0x00, 0x02}));
  EXPECT_EQ(state.CylinderCount, 80);
  EXPECT_EQ(state.TrackHeader.sectorCount, 18);
  EXPECT_EQ(state.SectorHeader.sizeCode, 2);
}

TEST(ParseCommandLine, TakesFileNamesInOrder) {
  struct NameCase {
    Args args;
    std::string input, output;
  };
  const std::vector<NameCase> cases = {
      {{"in.img", "out.td0"}, "in.img", "out.td0"},
      {{"-t=1", "in.img", "-h=1", "out.td0", "-n=9"}, "in.img", "out.td0"},
      {{"a=b", "c=d"}, "a=b", "c=d"},  // '=' does not make an option
      {{"disk.td0"}, "disk.td0", "disk.td0"},
      {{"disk.img"}, "disk.img", "disk.td0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ConversionState state = Parsed(c.args);
    EXPECT_EQ(state.InputFileName, c.input);
    EXPECT_EQ(state.OutputFileName, c.output);
  }
}

struct MessageCase {
  Args args;
  std::string text;
  std::string argument;
};

TEST(ParseCommandLine, EndsWithTheMessageOfTheFirstRefusedArgument) {
  const std::string badOption{text::BadOption};
  const std::string noValue{text::NoValue};
  const std::string badSize{text::BadSize};
  const std::string noInput{text::NoInput};
  const std::vector<MessageCase> cases = {
      {{}, "", ""},  // the usage text
      {{"-t", "in"}, badOption, "-t"},
      {{"-T", "in"}, badOption, "-T"},  // the whole argument, as typed
      {{"-x=1", "in"}, badOption, "-x=1"},
      {{"-X=", "in"}, noValue, "x"},  // the name lower-cased; no lookup before the value test
      {{"-=", "in"}, noValue, ""},
      {{"-t=  \t", "in"}, noValue, "t"},
      {{"in", "out", "-"}, badOption, "-"},  // "-" alone is a name: here a third one
      {{"--t=1", "in"}, badOption, "--t=1"},
      {{"--FORCE", "in"}, badOption, "--FORCE"},
      {{"--force=1", "in"}, badOption, "--force=1"},
      {{"--SYNC", "in"}, badOption, "--SYNC"},
      {{"-t =2", "in"}, badOption, "-t =2"},                  // the name is not trimmed
      {{"-сylinders=80", "in"}, badOption, "-сylinders=80"},  // the Cyrillic es names only the short form
      {{"-s=0512", "in"}, badSize, ""},
      {{"-s=$200", "in"}, badSize, ""},
      {{"-s=100", "in"}, badSize, ""},
      {{"-s=512b", "in"}, badSize, ""},
      {{"-a=2", "in"}, badOption, "-a=2"},  // no compression but 0 and 1, not even in the low bits
      {{"-a=-1", "in"}, badOption, "-a=-1"},
      {{"-ADVANCED=257", "in"}, badOption, "-ADVANCED=257"},
      {{"-comment=5 €", "in"}, badOption, "-comment=5 €"},  // no code page 866 form
      {{"-comment=\xFF", "in"}, badOption, "-comment=\xFF"},
      {{"-comment=", "in"}, noValue, "comment"},
      {{"-comment= \t ", "in"}, noValue, "comment"},
      {{"-comment=" + std::string(65535, 'x'), "in"}, badOption, "-comment=" + std::string(65535, 'x')},
      {{"a", "b", "c"}, badOption, "c"},
      {{"-t=1", "-h=2"}, noInput, ""},
      {{"-x=1", "-h=abc", "in"}, badOption, "-x=1"},  // before the bad number is looked at
      {{"in", "out", "-q=1", "third"}, badOption, "-q=1"},
      {{"in", "out", "third", "-q=1"}, badOption, "third"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    auto outcome = ParseCommandLine(c.args);
    auto* message = std::get_if<Message>(&outcome);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text, c.text);
    EXPECT_EQ(message->argument, c.argument);
  }
}

TEST(ParseCommandLine, ABadNumberThrowsBeforeLaterArgumentsAreSeen) {
  const std::vector<std::pair<Args, std::string>> cases = {
      {{"-t=5=6", "in"}, "5=6"},
      {{"-h=abc", "-x=1", "in"}, "abc"},
      {{"in", "out", "-c= 1 2 ", "third"}, "1 2"},  // the value trimmed
  };
  for (const auto& [args, value] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    try {
      ParseCommandLine(args);
      ADD_FAILURE() << "no conversion error";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.kind(), text::BadNumberKind);
      EXPECT_EQ(std::string(error.what()), text::BadNumberMessage(value));
    }
  }
}

TEST(ParseInteger, ReadsDecimalAndHexadecimalNumbers) {
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"0", 0},
      {"-0", 0},
      {"+7", 7},
      {"0080", 80},
      {"000000000000002147483647", 2147483647},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$FFFFFFFF", -1},
      {"$80000000", -2147483647 - 1},
      {"-$80000000", -2147483647 - 1},
      {"-$FFFFFFFF", 1},
      {"$7fffffff", 2147483647},
      {"0x00000000ab", 0xAB},
      {"X1F", 31},
      {"x0", 0},
      {"-0X10", -16},
      {"$000000001", 1},  // leading zeros do not count toward the eight digits
  };
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseInteger(text), value);
  }
}

TEST(ParseInteger, RefusesEverythingElse) {
  for (const std::string text : {"",
                                 "+",
                                 "-",
                                 "$",
                                 "x",
                                 "0x",
                                 "-$",
                                 "+-2",
                                 "--2",
                                 "++2",
                                 "2-",
                                 "2 3",
                                 "1.5",
                                 "2h",
                                 "$G",
                                 "0x1G",
                                 "2147483648",
                                 "-2147483649",
                                 "99999999999999999999",
                                 "$100000000",
                                 "0x1FFFFFFFF",
                                 "$-1",
                                 "0b1",
                                 "012x",
                                 "$ 1",
                                 " 1"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseInteger(text), FatalError);
  }
}

}  // namespace
}  // namespace td::sarnik
