// The state of the Caps, Num and Scroll Lock keys, where the platform tells it.
#pragma once

#include <optional>

namespace trellan {

struct LockKeys {
  bool caps = false;
  bool num = false;
  bool scroll = false;
};

// The keyboard's indicators on X11; nothing on any other platform (offscreen, Wayland).
std::optional<LockKeys> ReadLockKeys();

}  // namespace trellan
