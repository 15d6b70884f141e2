// Lock key states from the X keyboard extension's named indicators.
#include "ui/lock_keys.h"

#include <QGuiApplication>

#ifdef TRELLAN_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace trellan {

std::optional<LockKeys> ReadLockKeys() {
#ifdef TRELLAN_HAVE_X11
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 != nullptr ? x11->display() : nullptr;
  if (display == nullptr) return std::nullopt;
  // A keymap without one of the indicators shows that key as off.
  auto indicator = [display](const char* name) {
    const Atom atom = XInternAtom(display, name, True);
    Bool on = False;
    return atom != None && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) &&
           on != False;
  };
  return LockKeys{indicator("Caps Lock"), indicator("Num Lock"), indicator("Scroll Lock")};
#else
  return std::nullopt;
#endif
}

}  // namespace trellan
