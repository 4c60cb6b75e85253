// Showing a batch's reports in the order of the names while the images are converted side by side.
#include "ReportOrder.h"

#include <utility>

namespace td::pelvor {

ReportOrder::ReportOrder(std::vector<std::string> names, size_t ahead, ReportStreams streams)
    : names_(std::move(names)), entries_(names_.size()), ahead_(ahead == 0 ? 1 : ahead), streams_(std::move(streams)) {}

std::optional<size_t> ReportOrder::Take() {
  platform::MonitorLock lock(monitor_);
  while (!stopped_ && taken_ < entries_.size() && taken_ >= shown_ + ahead_) monitor_.Wait();
  if (stopped_ || taken_ >= entries_.size()) return std::nullopt;
  if (taken_ == 0) DrawProgress();
  return taken_++;
}

void ReportOrder::WithConsole(size_t index, std::string& text, const std::function<void()>& use) {
  platform::MonitorLock lock(monitor_);
  while (shown_ < index) monitor_.Wait();
  ClearProgress();
  Show(text);
  text.clear();
  use();
}

void ReportOrder::Finish(size_t index, std::string text) {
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
}

void ReportOrder::ShowReady() {
  if (shown_ >= entries_.size() || !entries_[shown_].finished) return;
  ClearProgress();
  while (shown_ < entries_.size() && entries_[shown_].finished) {
    Show(entries_[shown_].text);
    std::string().swap(entries_[shown_].text);
    ++shown_;
  }
  DrawProgress();
  monitor_.NotifyAll();
}

void ReportOrder::Show(std::string_view text) {
  if (!text.empty()) streams_.report(text);
}

void ReportOrder::DrawProgress() {
  if (!streams_.progress || shown_ >= entries_.size()) return;
  std::string line = "\r[";
  line += std::to_string(shown_);
  line += '/';
  line += std::to_string(entries_.size());
  line += "] ";
  line += platform::UserTextToConsole(platform::PrintableName(names_[shown_]));
  progressWidth_ = line.size() - 1;
  streams_.progress(line);
}

void ReportOrder::ClearProgress() {
  if (progressWidth_ == 0) return;
  std::string line(progressWidth_ + 2, ' ');
  line.front() = line.back() = '\r';
  streams_.progress(line);
  progressWidth_ = 0;
}

}  // namespace td::pelvor
