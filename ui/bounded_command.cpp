// The bounded command as a grandchild: its parent ends at once, so that the system, not we,
// collects it, and an alarm that outlives exec ends it.
#include "ui/bounded_command.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <csignal>
#include <vector>

namespace trellan {

namespace {

// Between fork and exec only calls that are safe in a signal handler may run, since other
// threads may have held locks at the fork.
[[noreturn]] void RunBounded(char* const* argv, unsigned seconds, int report) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(SIGALRM, &default_action, nullptr);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
  }
  // The window system's connection and every other file of ours stay ours; the report closes
  // only at exec, which is how the caller learns that the program runs.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != report) ::close(fd);
    }
  }
  ::alarm(seconds);
  ::execv(argv[0], argv);
  const int error_number = errno;
  [[maybe_unused]] const ssize_t written = ::write(report, &error_number, sizeof error_number);
  ::_exit(127);
}

// Reads `size` bytes into `data`; false when the pipe ends first.
bool ReadWhole(int fd, void* data, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::read(fd, static_cast<char*>(data) + filled, size - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

pid_t StartBoundedCommand(const QString& program, const QStringList& arguments,
                          std::chrono::seconds bound) {
  std::vector<QByteArray> words{QFile::encodeName(program)};
  for (const QString& argument : arguments) words.push_back(QFile::encodeName(argument));
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const auto seconds = static_cast<unsigned>(bound.count());

  // The grandchild's process id comes back through the pipe.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return 0;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    const pid_t grandchild = ::fork();
    if (grandchild == 0) RunBounded(argv.data(), seconds, report[1]);
    [[maybe_unused]] const ssize_t written = ::write(report[1], &grandchild, sizeof grandchild);
    ::_exit(0);
  }
  ::close(report[1]);
  pid_t started = 0;
  int exec_error = 0;
  if (child > 0) {
    // The process id, then nothing once the program runs (the pipe ends at its exec), or the
    // reason its exec failed.
    ReadWhole(report[0], &started, sizeof started);
    if (ReadWhole(report[0], &exec_error, sizeof exec_error)) started = 0;
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(report[0]);
  return started > 0 ? started : 0;
}

}  // namespace trellan
