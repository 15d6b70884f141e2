// The X side of the window-manager checks.
#include "tests/ui/x11_probe.h"

#include <QProcess>
#include <vector>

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

// Up to `length` 32-bit items of `window`'s property `name` of `type`; empty when it is unset.
std::vector<unsigned long> Property(Display* display, unsigned long window, const char* name,
                                    long length, Atom type) {
  Atom actual_type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, window, AtomOf(display, name), 0, length, False, type, &actual_type,
                     &format, &count, &after, &data);
  if (data == nullptr) return {};
  // Xlib hands 32-bit items out as longs.
  const auto* items = reinterpret_cast<const unsigned long*>(data);
  std::vector<unsigned long> values(items, items + count);
  XFree(data);
  return values;
}

// Real input through the XTEST extension, as xdotool makes it; without xdotool no check that
// needs it can run.
void Xdotool(const QStringList& arguments) {
  if (QProcess::execute(QStringLiteral("xdotool"), arguments) < 0) qFatal("xdotool cannot be run");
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
  return Property(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", 1, XA_WINDOW)
             .size() == 1;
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
  Xdotool({QStringLiteral("key"), QString::fromLatin1(keysym)});
}

void XProbe::MovePointer(const QPoint& global) {
  // Not --sync: it waits for a motion that never comes when the pointer is there already.
  Xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

void XProbe::PressButton(int button) {
  Xdotool({QStringLiteral("mousedown"), QString::number(button)});
}

void XProbe::ReleaseButton(int button) {
  Xdotool({QStringLiteral("mouseup"), QString::number(button)});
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
  for (const unsigned long atom :
       Property(display_, window, "_NET_WM_ALLOWED_ACTIONS", 64, XA_ATOM)) {
    char* name = XGetAtomName(display_, static_cast<Atom>(atom));
    names << QString::fromLatin1(name);
    XFree(name);
  }
  return names;
}

}  // namespace trellan::testing
