// A batch's reports: shown whole and in the order of the names whatever order the images finish
// in, the console handed to an image only in its turn, and the progress line drawn and cleared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportOrder.h"

namespace td::pelvor {
namespace {

std::string Text(size_t index) {
  std::string text = "image ";
  text += std::to_string(index);
  text += '\n';
  return text;
}

// Images finished last to first, by as many threads as images: each thread waits until every
// later image is finished, so the first one shown is finished last.
TEST(ReportOrder, ShowsTheReportsInTheOrderOfTheNames) {
  constexpr size_t Count = 6;
  std::vector<std::string> names;
  for (size_t i = 0; i < Count; ++i) names.push_back(std::to_string(i));
  BufferSink shown;
  ReportOrder order(names, Count, {&shown, nullptr});
  platform::Monitor monitor;
  size_t finished = 0;
  platform::RunThreads(Count, [&](unsigned) {
    const size_t index = *order.Take();
    {
      platform::MonitorLock lock(monitor);
      while (finished != Count - 1 - index) monitor.Wait();
    }
    BufferSink text;
    text.Write(Text(index));
    order.Finish(index, std::move(text));
    platform::MonitorLock lock(monitor);
    ++finished;
    monitor.NotifyAll();
  });
  EXPECT_FALSE(order.Take());
  order.End();
  std::string expected;
  for (size_t i = 0; i < Count; ++i) expected += Text(i);
  EXPECT_EQ(shown.Text(), expected);
}

BufferSink Sink(std::string_view text) {
  BufferSink sink;
  sink.Write(text);
  return sink;
}

// One thread, images taken one after the other: the console goes to an image after the images
// before it are shown, with its text so far; the progress line names the image waited for.
TEST(ReportOrder, GivesTheConsoleInTurnAndDrawsTheProgressLine) {
  BufferSink out;
  BufferSink progress;
  ReportOrder order({"a", "bb", "c"}, 1, {&out, &progress});
  ASSERT_EQ(order.Take(), 0u);
  order.Finish(0, Sink("A\n"));
  ASSERT_EQ(order.Take(), 1u);
  BufferSink text = Sink("B1\n");
  order.WithConsole(1, text, [&] { out.Write("?"); });
  EXPECT_EQ(text.Text(), "");
  order.Finish(1, Sink("B2\n"));
  ASSERT_EQ(order.Take(), 2u);
  order.Finish(2, Sink("C\n"));
  EXPECT_FALSE(order.Take());
  order.End();
  EXPECT_EQ(out.Text(), "A\nB1\n?B2\nC\n");
  EXPECT_EQ(progress.Text(),
            "\r[0/3] a"
            "\r       \r\r[1/3] bb"
            "\r        \r"
            "\r[2/3] c"
            "\r       \r");
}

// A long name shows its last 50 characters after "...", counted as characters in UTF-8, so that
// the line that clears it covers it and no more.
TEST(ReportOrder, ShowsTheEndOfALongName) {
  std::string name;
  for (int i = 0; i < 60; ++i) name += "\xD0\xB6";  // 60 times a two-byte letter
  BufferSink out;
  BufferSink progress;
  ReportOrder order({name}, 1, {&out, &progress});
  ASSERT_EQ(order.Take(), 0u);
  order.End();
  std::string shown = "\r[0/1] ...";
  for (int i = 0; i < 50; ++i) shown += "\xD0\xB6";
  EXPECT_EQ(progress.Text(), shown + "\r" + std::string(6 + 53, ' ') + "\r");
}

}  // namespace
}  // namespace td::pelvor
