// QtDocumentHost: the document's outside world on Qt: repaints, message boxes, the demo's
// direct drawing and pauses, and the progress dialog of a solve.
#pragma once

#include <QString>
#include <functional>

#include "document/document_host.h"

class QWidget;

namespace trellan {

class CTrellanWinView;

class QtDocumentHost : public DocumentHost {
 public:
  // Shows one message to the user, owned by `owner`, and returns once it is dismissed.
  using MessageSink = std::function<void(QWidget* owner, const QString& text)>;

  QtDocumentHost();

  // The one view; until it is attached, repaints and drawing go nowhere. `view` must outlive
  // the host's use.
  void AttachView(CTrellanWinView* view) { view_ = view; }
  // Replaces the message box (ShowMessageBox), e.g. by a recorder in tests.
  void SetMessageSink(MessageSink sink) { sink_ = std::move(sink); }

  void UpdateAllViews() override;
  void MessageBox(const std::string& text) override;
  void DrawViewNow() override;
  // Runs the event loop for `milliseconds`, so the window keeps answering the window manager
  // and repainting, while it swallows the user's input. Esc, or a request to close the main
  // window, ends it early with false; the close is then carried out once the command returns.
  bool Pause(int milliseconds) override;
  std::unique_ptr<SolveProgress> CreateSolveProgress() override;

 private:
  CTrellanWinView* view_ = nullptr;
  MessageSink sink_;
};

}  // namespace trellan
