// Showing a batch's reports in the order of the names while the images are converted side by side.
#include "ReportOrder.h"

#include <utility>

namespace td::pelvor {
namespace {

// The longest name the progress line shows whole; of a longer one it shows the end.
constexpr size_t ShownNameColumns = 50;

bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether `text` is UTF-8, where a character takes one column however many bytes it has; a text
// of a one-byte code page takes a column a byte.
bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if (!Continuation(text[i + k])) return false;
    }
    i += length;
  }
  return true;
}

// The name as the progress line shows it, at most ShownNameColumns wide, and its columns.
std::pair<std::string, size_t> ShownName(const std::string& name) {
  std::string shown = platform::PrintableName(name);
  const bool utf8 = IsUtf8(shown);
  size_t columns = 0;
  size_t start = shown.size();
  while (start > 0 && columns < ShownNameColumns) {
    --start;
    if (!utf8 || !Continuation(shown[start])) ++columns;
  }
  if (start == 0) return {shown, columns};
  return {"..." + shown.substr(start), columns + 3};
}

}  // namespace

ReportOrder::ReportOrder(std::vector<std::string> names, size_t ahead, ReportStreams streams)
    : names_(std::move(names)), entries_(names_.size()), ahead_(ahead == 0 ? 1 : ahead), streams_(streams) {}

std::optional<size_t> ReportOrder::Take() {
  platform::MonitorLock lock(monitor_);
  while (!stopped_ && taken_ < entries_.size() && taken_ >= shown_ + ahead_) monitor_.Wait();
  if (stopped_ || taken_ >= entries_.size()) return std::nullopt;
  if (taken_ == 0) DrawProgress();
  return taken_++;
}

void ReportOrder::WithConsole(size_t index, BufferSink& text, const std::function<void()>& use) {
  platform::MonitorLock lock(monitor_);
  while (shown_ < index) monitor_.Wait();
  ClearProgress();
  Show(index, text);
  use();
  blankLast_ = false;  // the answer's line end is the user's
}

void ReportOrder::Finish(size_t index, BufferSink text) {
  platform::MonitorLock lock(monitor_);
  entries_[index].text = std::move(text);
  entries_[index].finished = true;
  ShowReady();
}

void ReportOrder::Stop() {
  platform::MonitorLock lock(monitor_);
  stopped_ = true;
  monitor_.NotifyAll();
}

void ReportOrder::End() {
  platform::MonitorLock lock(monitor_);
  ClearProgress();
  if (streams_.separate && !blankLast_) streams_.report->LineEnd();
}

void ReportOrder::ShowReady() {
  if (shown_ >= entries_.size() || !entries_[shown_].finished) return;
  ClearProgress();
  while (shown_ < entries_.size() && entries_[shown_].finished) {
    Show(shown_, entries_[shown_].text);
    ++shown_;
  }
  DrawProgress();
  monitor_.NotifyAll();
}

void ReportOrder::Show(size_t index, BufferSink& text) {
  const std::string kept = text.Text();
  if (kept.empty()) return;
  if (streams_.separate && !entries_[index].started && index > 0 && !blankLast_) streams_.report->LineEnd();
  entries_[index].started = true;
  text.PrintTo(*streams_.report);
  text = BufferSink();
  const std::string blank = std::string(platform::LineEnd()) + std::string(platform::LineEnd());
  blankLast_ = kept.size() >= blank.size() && kept.compare(kept.size() - blank.size(), blank.size(), blank) == 0;
}

void ReportOrder::DrawProgress() {
  if (streams_.progress == nullptr || shown_ >= entries_.size()) return;
  std::string count = "\r[";
  count += std::to_string(shown_);
  count += '/';
  count += std::to_string(entries_.size());
  count += "] ";
  const auto [name, columns] = ShownName(names_[shown_]);
  streams_.progress->Write(count);
  streams_.progress->Put(name, platform::TextKind::User);
  progressWidth_ = count.size() - 1 + columns;
}

void ReportOrder::ClearProgress() {
  if (progressWidth_ == 0) return;
  std::string blank(progressWidth_ + 2, ' ');
  blank.front() = blank.back() = '\r';
  streams_.progress->Write(blank);
  progressWidth_ = 0;
}

}  // namespace td::pelvor
