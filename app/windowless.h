// The commands that show no window (-p, -pt, -unregister) run without a display: on Qt's
// offscreen platform, with what would be a message box written to standard error.
#pragma once

#include <QString>

#include "ui/document_files.h"

namespace trellan {

// Whether the command line (argv, the program name first) asks for one of those commands, as
// ParseCommandLine reads it.
bool ShowsNoWindow(int argc, const char* const* argv);

// For a print switch without the file it opens: says so on standard error, and returns true.
bool ReportMissingFile(int argc, const char* const* argv);

// Makes the application object start on the offscreen platform, which needs no display. Call
// before it is constructed.
void UseOffscreenPlatform();

// File dialogs of a run without a window. An error goes to standard error as one line,
// "trellan: FILE: TEXT" (without "FILE: " when TEXT names it already); the questions, which these
// commands never ask, are answered as cancelled.
class TerminalFileDialogs : public FileDialogs {
 public:
  // `file`: the file of the command line, which the errors are about.
  explicit TerminalFileDialogs(QString file) : file_(std::move(file)) {}
  Answer AskToSave(const QString&) override { return Answer::kCancel; }
  QString ChooseFileToOpen() override { return {}; }
  QString ChooseFileToSave(const QString&) override { return {}; }
  void ShowError(const QString& text) override;

 private:
  QString file_;
};

// The file named on the command line (argv, the program name first), as ParseCommandLine reads
// it; empty when there is none.
QString CommandLineFile(int argc, const char* const* argv);

}  // namespace trellan
