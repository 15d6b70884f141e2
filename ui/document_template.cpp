// Creation of the document, its frame and its view, in the order they depend on each other.
#include "ui/document_template.h"

#include "ui/command_binder.h"
#include "ui/main_frame.h"
#include "ui/shell_commands.h"

namespace trellan {

DocumentTemplate::DocumentTemplate() : frame_(std::make_unique<CMainFrame>(document_, router_)) {
  host_.AttachView(&frame_->View());
  RegisterWindowCommands(router_, *frame_);
  frame_->Commands().UpdateActions();
}

DocumentTemplate::~DocumentTemplate() { host_.AttachView(nullptr); }

}  // namespace trellan
