// The scripted test host: its log of calls, its scripted answers and its fake progress display.
#include "tests/document/scripted_host.h"

#include <algorithm>
#include <new>

namespace trellan::testing {

namespace {

// Plays the document's host in tests by writing what it is asked to do into one event list and
// answering from scripted fields. The progress display shares that list, so a solve's opening and
// closing stand in order among the host's own events. The display refers to the list and to
// on_report, so the host must outlive it. It copies the behaviour, though, so a later change to
// the host's field does not reach a display already made.
class FakeProgress : public SolveProgress {
 public:
  FakeProgress(std::vector<std::string>& events, ProgressBehaviour behaviour,
               const std::function<void()>& on_report)
      : events_(events), behaviour_(behaviour), on_report_(on_report) {}
  void Open() override {
    // Throwing before the push means that a failed opening leaves no event.
    if (behaviour_ == ProgressBehaviour::kOutOfMemoryAtOpen) throw std::bad_alloc();
    events_.push_back("Progress Open");
  }
  void SetMessage(const std::string&) override {
    on_report_();
    if (behaviour_ == ProgressBehaviour::kOutOfMemory) throw std::bad_alloc();
  }
  void SetPercent(int) override {}
  bool PollCancel() override { return behaviour_ == ProgressBehaviour::kCancel; }
  void Close() override { events_.push_back("Progress Close"); }

 private:
  std::vector<std::string>& events_;
  ProgressBehaviour behaviour_;
  const std::function<void()>& on_report_;
};

}  // namespace

void ScriptedHost::UpdateAllViews() { events.push_back("UpdateAllViews"); }

void ScriptedHost::MessageBox(const std::string& text) {
  events.push_back("MessageBox " + text);
  on_message_box(text);
}

void ScriptedHost::BeginDemonstration() { events.push_back("BeginDemonstration"); }

void ScriptedHost::DrawViewNow() { events.push_back("DrawViewNow " + draw_note()); }

bool ScriptedHost::Pause(int milliseconds) {
  events.push_back("Pause " + std::to_string(milliseconds));
  // With 2, the first pause lowers the count to 1 and returns true; the second reaches 0 and
  // returns false, after which pauses return true again.
  return stop_at_pause == 0 || --stop_at_pause != 0;
}

void ScriptedHost::EndDemonstration() { events.push_back("EndDemonstration"); }

std::unique_ptr<SolveProgress> ScriptedHost::CreateSolveProgress() {
  return std::make_unique<FakeProgress>(events, progress, on_report);
}

int ScriptedHost::Count(const std::string& event) const {
  return static_cast<int>(std::count(events.begin(), events.end(), event));
}

std::vector<std::string> ScriptedHost::Messages() const {
  const std::string prefix = "MessageBox ";
  std::vector<std::string> texts;
  for (const std::string& e : events) {
    if (e.starts_with(prefix)) texts.push_back(e.substr(prefix.size()));
  }
  return texts;
}

}  // namespace trellan::testing
