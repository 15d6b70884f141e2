// QtDocumentHost: the document's outside world on Qt: repaints, message boxes, the demo's
// direct drawing and pauses, and the progress dialog of a solve.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "document/document_host.h"

class QWidget;

namespace trellan {

class CTrellanWinView;
class DemonstrationInput;

class QtDocumentHost : public DocumentHost {
 public:
  // Shows one message to the user, owned by `owner`, and returns once it is dismissed.
  using MessageSink = std::function<void(QWidget* owner, const QString& text)>;

  QtDocumentHost();
  ~QtDocumentHost() override;

  // The one view; until it is attached, repaints and drawing go nowhere. `view` must outlive
  // the host's use.
  void AttachView(CTrellanWinView* view) { view_ = view; }
  // Replaces the message box (ShowMessageBox), e.g. by a recorder in tests.
  void SetMessageSink(MessageSink sink) { sink_ = std::move(sink); }

  void UpdateAllViews() override;
  void MessageBox(const std::string& text) override;
  // From here to EndDemonstration the status bar's pane 0 says that Esc stops the
  // demonstration, and the user's input is swallowed while the window keeps answering the
  // window manager and repainting. Esc, or a request to close the main window, asks to stop.
  void BeginDemonstration() override;
  void DrawViewNow() override;
  // Runs the event loop for `milliseconds`, or until the user asks to stop.
  bool Pause(int milliseconds) override;
  // Pane 0 shows "就绪" again. An Esc within half a second from now is still taken as the
  // request to stop, which has nothing left to stop, and never as Exit: a key meant for the
  // demonstration's last moment must not quit. A close asked for during the demonstration is
  // carried out, save prompt included, once the command has returned.
  void EndDemonstration() override;
  std::unique_ptr<SolveProgress> CreateSolveProgress() override;

 private:
  QWidget* Frame() const;

  CTrellanWinView* view_ = nullptr;
  MessageSink sink_;
  // From BeginDemonstration until the next one or the host's end; after EndDemonstration it
  // only holds Esc back for a moment.
  std::unique_ptr<DemonstrationInput> demonstration_;
};

}  // namespace trellan
