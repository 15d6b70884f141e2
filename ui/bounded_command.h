// Running a helper program of the desktop's without waiting for it, and never for long.
#pragma once

#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <chrono>

namespace trellan {

// Starts the program at the absolute path `program` with `arguments` and returns as soon as it
// runs, with its process id, or 0 when it could not be started. It runs on its own, reading
// nothing and writing nowhere, and the system ends it (SIGALRM) if it still runs after `bound`:
// nothing it may wait for, such as a named pipe among the files it reads, holds the caller or
// the program itself for longer. No one waits for it and it leaves no zombie behind.
pid_t StartBoundedCommand(const QString& program, const QStringList& arguments,
                          std::chrono::seconds bound);

}  // namespace trellan
