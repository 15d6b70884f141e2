// The X side of the window-manager checks.
#include "tests/ui/x11_probe.h"

#include <QProcess>

// Xlib last: its macros (None, Bool, KeyPress ...) would clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace trellan::testing {
namespace {

Atom AtomOf(Display* display, const char* name) { return XInternAtom(display, name, False); }

void SendProtocol(Display* display, unsigned long window, const char* protocol, long data1) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = AtomOf(display, "WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(AtomOf(display, protocol));
  event.xclient.data.l[1] = data1;
  event.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

}  // namespace

XProbe::XProbe() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) return;
  // The answer to a ping is sent to the root window for these masks.
  XSelectInput(display_, DefaultRootWindow(display_), StructureNotifyMask | SubstructureNotifyMask);
  XFlush(display_);
}

XProbe::~XProbe() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

bool XProbe::HasWindowManager() const {
  if (display_ == nullptr) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display_, DefaultRootWindow(display_),
                     AtomOf(display_, "_NET_SUPPORTING_WM_CHECK"), 0, 1, False, XA_WINDOW, &type,
                     &format, &count, &after, &data);
  const bool found = data != nullptr && count == 1;
  if (data != nullptr) XFree(data);
  return found;
}

void XProbe::SendPing(unsigned long window, unsigned long serial) {
  if (display_ == nullptr) return;
  ping_answered_ = false;
  SendProtocol(display_, window, "_NET_WM_PING", static_cast<long>(serial));
}

bool XProbe::PingAnswered(unsigned long serial) {
  if (display_ == nullptr) return false;
  const Atom ping = AtomOf(display_, "_NET_WM_PING");
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == ClientMessage && event.xclient.window == DefaultRootWindow(display_) &&
        static_cast<Atom>(event.xclient.data.l[0]) == ping &&
        static_cast<unsigned long>(event.xclient.data.l[1]) == serial) {
      ping_answered_ = true;
    }
  }
  return ping_answered_;
}

void XProbe::SendDeleteWindow(unsigned long window) {
  if (display_ != nullptr) SendProtocol(display_, window, "WM_DELETE_WINDOW", CurrentTime);
}

void XProbe::PressKey(const char* keysym) {
  QProcess::execute(QStringLiteral("xdotool"),
                    {QStringLiteral("key"), QString::fromLatin1(keysym)});
}

QSize XProbe::OuterSize(unsigned long window) const {
  if (display_ == nullptr) return {};
  Window outer = window;
  for (;;) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, outer, &root, &parent, &children, &count) == 0) return {};
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) break;
    outer = parent;
  }
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, outer, &attributes) == 0) return {};
  return {attributes.width + 2 * attributes.border_width,
          attributes.height + 2 * attributes.border_width};
}

QStringList XProbe::AllowedActions(unsigned long window) const {
  QStringList names;
  if (display_ == nullptr) return names;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display_, window, AtomOf(display_, "_NET_WM_ALLOWED_ACTIONS"), 0, 64, False,
                     XA_ATOM, &type, &format, &count, &after, &data);
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; i < count; ++i) {
    char* name = XGetAtomName(display_, atoms[i]);
    names << QString::fromLatin1(name);
    XFree(name);
  }
  if (data != nullptr) XFree(data);
  return names;
}

}  // namespace trellan::testing
