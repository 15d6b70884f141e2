// Test doubles for the shell: a host that counts repaints, and dialogs answering from a script.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <string>

#include "document/document_host.h"
#include "ui/document_files.h"

namespace trellan::testing {

// Stands in for the document's host and for the file dialogs, so that shell tests run without
// windows or waiting. The host counts repaint requests and lets the other calls pass without
// effect. The dialogs record what they were asked and take their replies from queues that a test
// fills beforehand.
class CountingHost : public DocumentHost {
 public:
  void UpdateAllViews() override { ++repaints; }
  void MessageBox(const std::string&) override {}
  void BeginDemonstration() override {}
  void DrawViewNow() override {}
  bool Pause(int) override { return true; }
  void EndDemonstration() override {}
  std::unique_ptr<SolveProgress> CreateSolveProgress() override {
    return std::make_unique<SilentProgress>();
  }

  int repaints = 0;
};

// Each dialog takes the next scripted answer; an unscripted dialog is cancelled.
class ScriptedDialogs : public FileDialogs {
 public:
  Answer AskToSave(const QString& prompt) override {
    prompts.append(prompt);
    return Next(answers, Answer::kCancel);
  }
  QString ChooseFileToOpen() override {
    ++open_dialogs;
    return Next(open_paths, QString());
  }
  QString ChooseFileToSave(const QString& proposed) override {
    proposed_names.append(proposed);
    return Next(save_paths, QString());
  }
  void ShowError(const QString& text) override { errors.append(text); }

  std::deque<Answer> answers;
  std::deque<QString> open_paths;
  std::deque<QString> save_paths;
  QStringList prompts;
  QStringList proposed_names;
  QStringList errors;
  int open_dialogs = 0;

 private:
  // Takes answers from the front, in the order the test queued them. The front is copied before
  // pop_front destroys it, and both parameters must agree on T, hence the explicit QString() at
  // the callers.
  template <typename T>
  static T Next(std::deque<T>& script, T otherwise) {
    if (script.empty()) return otherwise;
    T next = script.front();
    script.pop_front();
    return next;
  }
};

}  // namespace trellan::testing
