// The atlas's surveys, a process each: sets side by side, the last ones on several threads.
#include "cli/atlas_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include "model/board_parameters.h"
#include "solver/solve_progress.h"
#include "solver/survey.h"

namespace trellan::cli {

namespace {

// The row of one set, surveyed on `threads` threads; none when the survey does not finish. A
// set with no position that has the target at the goal still has its classes counted.
// REQUIRES: BlockCount is the set's number of blocks; this process runs no other survey.
std::optional<AtlasRow> SurveyRow(const AtlasSet& set, int threads) {
  SurveyOptions options;
  options.top = 1;
  options.jobs = threads;
  SurveyResult result;
  SilentProgress progress;
  const SurveyOutcome outcome = SurveyPieces(set.pieces, options, result, progress);
  if (outcome != SurveyOutcome::kDone && outcome != SurveyOutcome::kNoGoalPosition) {
    return std::nullopt;
  }
  return RowOfSurvey(set.counts, result);
}

bool WriteAll(int fd, const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

// The process of one survey: the row as the text of its file on `fd`, then the end, with
// status 0 when the row was sent. Leaves by _exit, so that nothing of the parent's (its
// streams' buffers, a test framework's exit handlers) runs twice.
[[noreturn]] void SurveyProcess(const AtlasSet& set, int threads, int fd, pid_t parent) {
  // Ended with its parent, however that ends.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(1);
  int status = 1;
  try {
    BlockCount = static_cast<std::int8_t>(set.pieces.blocks.size());
    const std::optional<AtlasRow> row = SurveyRow(set, threads);
    if (row && WriteAll(fd, RowFileText(*row))) status = 0;
  } catch (...) {
    status = 1;
  }
  ::_exit(status);
}

struct Child {
  pid_t pid;
  int fd;
  std::size_t index;
  int threads;
  std::string received;
};

// Waits for the child's end; its wait status.
int Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::string Failure(const AtlasSet& set, int status) {
  std::string why = WIFSIGNALED(status) ? std::string("ended by ") + ::strsignal(WTERMSIG(status))
                                        : std::string("failed (out of memory?)");
  return "the survey of " + PiecesWords(set.counts) + " " + why;
}

}  // namespace

AtlasOutcome SurveySets(const std::vector<AtlasSet>& sets, const std::vector<std::size_t>& todo,
                        int jobs, const std::function<bool(std::size_t, const AtlasRow&)>& finished,
                        const std::function<bool()>& poll, std::string& error) {
  // The largest first: what is left at the end is small, so threads seldom wait for one long
  // survey.
  std::vector<std::size_t> order = todo;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (sets[a].positions != sets[b].positions) return sets[a].positions > sets[b].positions;
    return a < b;
  });
  std::int64_t left = 0;
  for (const std::size_t i : order) left += sets[i].positions;
  jobs = std::max(1, jobs);
  const pid_t self = ::getpid();

  std::vector<Child> children;
  int free_threads = jobs;
  std::size_t next = 0;
  std::size_t done = 0;
  bool stop = false;
  error.clear();
  for (;;) {
    while (!stop && error.empty() && next < order.size() && free_threads > 0) {
      const AtlasSet& set = sets[order[next]];
      // One thread a set shares the work best; near the end, a set takes its share of the
      // threads left, so that the run does not wait long for it alone.
      const int threads = static_cast<int>(
          std::clamp<std::int64_t>(free_threads * set.positions / left, 1, free_threads));
      int pipe_fds[2];
      if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        error = std::string("cannot start a survey: ") + std::strerror(errno);
        break;
      }
      const pid_t pid = ::fork();
      if (pid < 0) {
        error = std::string("cannot start a survey: ") + std::strerror(errno);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        break;
      }
      if (pid == 0) {
        ::close(pipe_fds[0]);
        SurveyProcess(set, threads, pipe_fds[1], self);
      }
      ::close(pipe_fds[1]);
      children.push_back({pid, pipe_fds[0], order[next], threads, {}});
      free_threads -= threads;
      left -= set.positions;
      ++next;
    }
    if (stop || !error.empty()) {
      for (const Child& child : children) ::kill(child.pid, SIGKILL);
    }
    if (children.empty()) break;

    std::vector<pollfd> fds;
    for (const Child& child : children) fds.push_back({child.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR) {
      error = std::string("cannot wait for the surveys: ") + std::strerror(errno);
    }
    for (std::size_t i = fds.size(); i-- > 0;) {
      if (fds[i].revents == 0) continue;
      Child& child = children[i];
      char buffer[4096];
      const ssize_t n = ::read(child.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        child.received.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      ::close(child.fd);
      const int status = Reap(child.pid);
      free_threads += child.threads;
      const AtlasSet& set = sets[child.index];
      const std::optional<AtlasRow> row = WIFEXITED(status) && WEXITSTATUS(status) == 0
                                              ? ParseRowFile(child.received)
                                              : std::nullopt;
      const std::size_t index = child.index;
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
      if (row && row->counts == set.counts) {
        ++done;
        if (!finished(index, *row)) stop = true;
      } else if (!stop && error.empty()) {
        error = Failure(set, status);
      }
    }
    if (!stop && error.empty() && poll()) stop = true;
  }
  if (!error.empty()) return AtlasOutcome::kFailed;
  return done == order.size() ? AtlasOutcome::kDone : AtlasOutcome::kStopped;
}

}  // namespace trellan::cli
