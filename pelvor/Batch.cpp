// A batch of images converted into one folder: its refusals, then each image's run on a thread
// of its own, the reports in order, and the summary.
#include "Batch.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>

#include "Consent.h"
#include "Decision.h"
#include "FileNames.h"
#include "JsonReport.h"
#include "PelvorTexts.h"
#include "Platform.h"
#include "Refusals.h"
#include "ReportOrder.h"
#include "StandardStreams.h"
#include "TextRun.h"

namespace td::pelvor {
namespace {

using Json = nlohmann::ordered_json;

// The steps of one image's run, told to its renderer; the question, when there is one, waits for
// the image's turn at the console.
class ImageSteps final : public RunSteps {
 public:
  ImageSteps(RunSteps& renderer, policy::Question* question) : renderer_(renderer), question_(question) {}
  void Begin(const Outcome& outcome) override { renderer_.Begin(outcome); }
  void InputNamed(const Outcome& outcome) override { renderer_.InputNamed(outcome); }
  void Loaded(const Outcome& outcome) override { renderer_.Loaded(outcome); }
  void OutputChosen(const Outcome& outcome) override { renderer_.OutputChosen(outcome); }
  policy::Question* Question() override { return question_; }
  void Staged(const Outcome& outcome) override { renderer_.Staged(outcome); }
  void Finished(const Outcome& outcome) override { renderer_.Finished(outcome); }

 private:
  RunSteps& renderer_;
  policy::Question* question_;
};

// The question before a replace, asked on the console as a single run asks it, once every image
// before this one has been shown, after this image's report so far; what follows it is the
// image's text again.
class TurnQuestion final : public policy::Question {
 public:
  TurnQuestion(ReportOrder& order, size_t index, BufferSink& text, TextSink& console)
      : order_(order), index_(index), text_(text), console_(console) {}
  std::optional<std::string> Ask() override {
    std::optional<std::string> answer;
    order_.WithConsole(index_, text_, [&] {
      policy::ConsoleQuestion question(console_, text::ReplaceQuestion, text::NotReplaced);
      answer = question.Ask();
    });
    return answer;
  }
  void Declined() override { text_.OemLine(text::NotReplaced); }

 private:
  ReportOrder& order_;
  size_t index_;
  BufferSink& text_;
  TextSink& console_;
};

// What the threads of a batch share.
struct Shared {
  const Options& options;
  const std::vector<std::string>& outputs;  // none with --info
  ReportOrder& order;
  TextSink& console;
  std::vector<int> statuses;
  platform::Monitor monitor;
  std::exception_ptr failure;  // the first exception of a thread, thrown again once all have ended
};

// One image's run, by the decision procedure of a single run, its text kept for its turn.
BufferSink ConvertOne(Shared& shared, size_t index) {
  Options one = shared.options;
  one.outputDir.reset();
  one.names = {shared.options.names[index]};
  if (!shared.outputs.empty()) one.names.push_back(shared.outputs[index]);
  BufferSink text;
  if (one.json) {
    JsonRun json(text);
    ImageSteps steps(json, nullptr);
    shared.statuses[index] = DecideForJson(one, json, steps);
  } else {
    TextRun report(text);
    TurnQuestion question(shared.order, index, text, shared.console);
    ImageSteps steps(report, &question);
    shared.statuses[index] = Decide(one, steps).status;
  }
  return text;
}

// A thread's work: images until none is left. An exception stops the batch; the image's turn
// passes so that no other thread waits for it.
void ConvertImages(Shared& shared) {
  while (const std::optional<size_t> index = shared.order.Take()) {
    try {
      BufferSink text = ConvertOne(shared, *index);
      shared.order.Finish(*index, std::move(text));
    } catch (...) {
      {
        platform::MonitorLock lock(shared.monitor);
        if (!shared.failure) shared.failure = std::current_exception();
      }
      shared.order.Stop();
      try {
        shared.order.Finish(*index, BufferSink());
      } catch (...) {
      }
    }
  }
}

void WriteSummary(const Options& options, const std::vector<int>& statuses, TextSink& out) {
  const auto count = [&](int status) {
    return static_cast<size_t>(std::count(statuses.begin(), statuses.end(), status));
  };
  const size_t ok = count(ExitDone), warnings = count(ExitIncomplete), failed = statuses.size() - ok - warnings;
  if (options.json) {
    const Json summary = {
        {"schema", 1},
        {"summary", {{"images", statuses.size()}, {"ok", ok}, {"warnings", warnings}, {"failed", failed}}}};
    out.Utf8(summary.dump() + "\n");
    return;
  }
  out.Oem(text::SummaryImages);
  out.Write(std::to_string(statuses.size()));
  out.Oem(text::SummaryOk);
  out.Write(std::to_string(ok));
  out.Oem(text::SummaryWarnings);
  out.Write(std::to_string(warnings));
  out.Oem(text::SummaryFailed);
  out.Write(std::to_string(failed));
  out.LineEnd();
}

int StatusOf(const std::vector<int>& statuses) {
  if (std::count(statuses.begin(), statuses.end(), ExitFailed) > 0) return ExitFailed;
  return std::count(statuses.begin(), statuses.end(), ExitIncomplete) > 0 ? ExitIncomplete : ExitDone;
}

// A batch refused before any image is read: its message (naming the names involved, and the
// system's reason where it gave one) or its JSON object, then the summary with every image not
// converted.
int Refuse(const Options& options, BatchRefusal refusal, const std::vector<std::string>& involved, TextSink& out,
           const platform::SystemReason& cause = {}) {
  const Reason reason = ReasonOf(refusal);
  if (options.json) {
    Json files = Json::array();
    for (const std::string& name : involved) files.push_back(platform::NameToUtf8(name));
    Json object = {{"schema", 1}, {"error", reason.key}, {"files", std::move(files)}};
    if (refusal == BatchRefusal::NoFolder) object["detail"] = cause.empty() ? Json() : Json(cause.english);
    out.Utf8(object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
  } else if (refusal == BatchRefusal::Collision) {
    out.Oem(reason.message);
    out.User(involved[0]);
    out.Oem(text::CollisionAnd);
    out.User(involved[1]);
    out.Oem(text::CollisionInto);
    out.User(involved[2]);
    out.OemLine(text::CollisionEnd);
  } else {
    out.Oem(reason.message);
    if (!involved.empty()) out.User(involved[0]);
    if (!cause.empty()) {
      out.Write(": ");
      out.User(cause.text);
    }
    out.LineEnd();
  }
  WriteSummary(options, std::vector<int>(options.names.size(), ExitFailed), out);
  return ExitFailed;
}

// The folder of the outputs, made when it is missing (its parent must exist); when it cannot be
// made (a file of that name included), the system's reason.
bool HaveFolder(const std::string& folder, platform::SystemReason& cause) {
  if (platform::KindOf(folder) == platform::FileKind::Folder) return true;
  platform::ClearSystemFailure();
  if (platform::MakeFolder(folder)) return true;
  cause = platform::LastSystemFailure();
  return false;
}

}  // namespace

std::string OutputNameIn(const std::string& folder, const std::string& input, std::string_view extension) {
  const std::string_view separators = platform::FolderSeparators();
  const size_t cut = input.find_last_of(separators);
  const std::string base =
      ReplaceExtension(cut == std::string::npos ? input : input.substr(cut + 1), extension, separators);
  if (!folder.empty() && separators.find(folder.back()) != std::string_view::npos) return folder + base;
  return folder + "/" + base;
}

std::optional<std::pair<size_t, size_t>> FirstCollision(const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, size_t>> folded;
  for (size_t i = 0; i < names.size(); ++i) folded.emplace_back(platform::LowerCase(names[i]), i);
  std::stable_sort(folded.begin(), folded.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::optional<std::pair<size_t, size_t>> first;
  for (size_t k = 1; k < folded.size(); ++k) {
    if (folded[k].first != folded[k - 1].first) continue;
    const std::pair<size_t, size_t> pair{folded[k - 1].second, folded[k].second};
    if (!first || pair < *first) first = pair;
  }
  return first;
}

int RunBatch(const Options& options, TextSink& out, TextSink* progress) {
  const std::vector<std::string>& names = options.names;
  // A bad option value is refused as a single run refuses it, before anything is read.
  if (!options.badOption.empty()) {
    Options first = options;
    first.outputDir.reset();
    first.names.resize(1);
    if (options.json) {
      JsonRun json(out);
      return Decide(first, json).status;
    }
    TextRun report(out);
    return Decide(first, report).status;
  }
  const auto stream = std::find_if(names.begin(), names.end(), IsStandardStream);
  if (stream != names.end()) return Refuse(options, BatchRefusal::StreamAmongImages, {}, out);
  std::vector<std::string> outputs;
  if (!options.info) {
    const std::string_view extension = options.output == OutputKind::Imd ? ".imd" : ".dsk";
    for (const std::string& name : names) outputs.push_back(OutputNameIn(*options.outputDir, name, extension));
    if (const auto collision = FirstCollision(outputs)) {
      const auto [a, b] = *collision;
      return Refuse(options, BatchRefusal::Collision, {names[a], names[b], outputs[a]}, out);
    }
    platform::SystemReason cause;
    if (!HaveFolder(*options.outputDir, cause)) {
      return Refuse(options, BatchRefusal::NoFolder, {*options.outputDir}, out, cause);
    }
  }

  const auto jobs =
      static_cast<unsigned>(std::min<size_t>(options.jobs.value_or(platform::HardwareThreads()), names.size()));
  ReportOrder order(names, size_t{4} * jobs, {&out, progress, !options.json});
  Shared shared{options, outputs, order, out, std::vector<int>(names.size(), ExitFailed), {}, {}};
  platform::RunThreads(jobs, [&shared](unsigned) { ConvertImages(shared); });
  order.End();
  if (shared.failure) std::rethrow_exception(shared.failure);
  WriteSummary(options, shared.statuses, out);
  return StatusOf(shared.statuses);
}

}  // namespace td::pelvor
