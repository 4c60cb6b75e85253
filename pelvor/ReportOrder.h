// The reports of a batch of images converted side by side, shown whole and in the order of the
// names, with a progress line on a terminal.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform.h"
#include "TextSink.h"

namespace td::pelvor {

// Where the batch's texts go: the reports, and the progress line (none without a terminal).
// With `separate`, an empty line stands between two reports (where the first does not end in one).
struct ReportStreams {
  TextSink* report = nullptr;
  TextSink* progress = nullptr;
  bool separate = false;
};

// Hands the images out to the threads that convert them and shows what each one reports, in the
// order of the names: an image's text is shown once every image before it has been shown. The
// threads take images at most `ahead` places past the first one not shown yet, so that the texts
// kept waiting stay few. The progress line ("[shown/count] name", the name of the image waited
// for) is drawn when the first image is taken, redrawn after each report, and cleared before any
// text is shown and at the end.
class ReportOrder {
 public:
  ReportOrder(std::vector<std::string> names, size_t ahead, ReportStreams streams);

  // The next image to convert, or none when every image is taken or the batch stops.
  std::optional<size_t> Take();
  // Runs `use` once every image before `index` has been shown, with the console to itself: the
  // image's text so far (`text`, emptied) is shown first. For the question before a replace.
  void WithConsole(size_t index, BufferSink& text, const std::function<void()>& use);
  // The image is done: its text is shown in its turn.
  void Finish(size_t index, BufferSink text);
  // No image is handed out any more (an image's run ended by an exception).
  void Stop();
  // Clears the progress line and, with `separate`, ends the reports with an empty line; called
  // once the images taken are finished, before what follows them.
  void End();

 private:
  void ShowReady();                           // with the lock held: every finished image whose turn it is
  void Show(size_t index, BufferSink& text);  // with the lock held: the image's text, or more of it
  void DrawProgress();
  void ClearProgress();

  struct Entry {
    BufferSink text;
    bool finished = false;
    bool started = false;  // some of its text is shown
  };
  platform::Monitor monitor_;
  std::vector<std::string> names_;
  std::vector<Entry> entries_;
  size_t ahead_;
  ReportStreams streams_;
  size_t taken_ = 0;
  size_t shown_ = 0;
  bool stopped_ = false;
  size_t progressWidth_ = 0;  // in columns, of the progress line drawn; 0 when none is
  bool blankLast_ = true;     // the text shown last ends in an empty line (or there is none)
};

}  // namespace td::pelvor
