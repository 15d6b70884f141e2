// XProbe: a second connection to the X server that acts towards the program as a window
// manager and a user would (pings, close requests, real key presses) and reads what they see.
#pragma once

#include <QPoint>
#include <QSize>
#include <QStringList>

struct _XDisplay;

namespace trellan::testing {

// Opens the display named by DISPLAY; every call fails the calling test's checks gracefully
// (empty answers) when there is none.
class XProbe {
 public:
  XProbe();
  ~XProbe();
  XProbe(const XProbe&) = delete;
  XProbe& operator=(const XProbe&) = delete;

  bool IsOpen() const { return display_ != nullptr; }
  // Whether a window manager announces itself on the root window.
  bool HasWindowManager() const;
  // Sends the window manager's liveness ping (_NET_WM_PING) with `serial` to `window`.
  void SendPing(unsigned long window, unsigned long serial);
  // Whether the answer to ping `serial` has reached the root window yet; never waits.
  bool PingAnswered(unsigned long serial);
  // Asks `window` to close, as the close box of a window manager does (WM_DELETE_WINDOW).
  void SendDeleteWindow(unsigned long window);
  // A real key press and release of `keysym` (an X keysym name such as "Escape"), delivered by
  // the server to whichever window has the keyboard focus.
  void PressKey(const char* keysym);
  // Real pointer input: a move to `global` (screen coordinates), a press or release of button
  // `button` (1 left, 3 right) where the pointer is.
  void MovePointer(const QPoint& global);
  void PressButton(int button);
  void ReleaseButton(int button);
  // The outer size of `window`: that of its outermost ancestor below the root, borders included.
  QSize OuterSize(unsigned long window) const;
  // The names in the window's _NET_WM_ALLOWED_ACTIONS.
  QStringList AllowedActions(unsigned long window) const;

 private:
  _XDisplay* display_;
  bool ping_answered_ = false;
};

}  // namespace trellan::testing
