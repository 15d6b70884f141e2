// Runs part of a test as an ordinary user, so that file permissions hold even for root.
#pragma once

#include <unistd.h>

namespace trellan::testing {

// While it lives, a process running as root acts as the user and group "nobody" (65534); any
// other process is left as it is, since permissions already hold for it. The saved user stays
// root, so the destructor can switch back.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() : was_root_(::geteuid() == 0), group_(::getegid()) {
    if (was_root_) switched_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
  ~AsOrdinaryUser() {
    if (was_root_) {
      [[maybe_unused]] const int user = ::seteuid(0);
      [[maybe_unused]] const int group = ::setegid(group_);
    }
  }
  // False when root could not give up its rights; the test should then be skipped.
  bool Holds() const { return !was_root_ || switched_; }

 private:
  static constexpr uid_t kNobody = 65534;
  bool was_root_;
  gid_t group_;
  bool switched_ = false;
};

}  // namespace trellan::testing
