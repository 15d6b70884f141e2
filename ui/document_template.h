// DocumentTemplate: the one document together with its host, command router, frame and view.
#pragma once

#include <memory>

#include "document/command_router.h"
#include "document/trellan_doc.h"
#include "ui/qt_document_host.h"

namespace trellan {

class CMainFrame;

// Made once at start-up and kept for the whole run; New and Open reuse the same document.
// The window's own commands are registered on the router; the frame is built but not shown.
class DocumentTemplate {
 public:
  DocumentTemplate();
  ~DocumentTemplate();
  DocumentTemplate(const DocumentTemplate&) = delete;
  DocumentTemplate& operator=(const DocumentTemplate&) = delete;

  QtDocumentHost& Host() { return host_; }
  CTrellanWinDoc& Document() { return document_; }
  CommandRouter& Router() { return router_; }
  CMainFrame& Frame() { return *frame_; }

 private:
  QtDocumentHost host_;
  CTrellanWinDoc document_{host_};
  CommandRouter router_{document_};
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace trellan
