// Runs part of a test as another user, so that file permissions hold even for root.
#pragma once

#include <grp.h>
#include <unistd.h>

#include <vector>

namespace trellan::testing {

// While it lives, a process running as root acts as user `user` of group `group`, a member of
// `groups` besides; no account need exist for these numbers. Any other process is left as it is,
// since permissions already hold for it. The saved user stays root, so the destructor can
// switch back.
class AsUser {
 public:
  AsUser(uid_t user, gid_t group, std::vector<gid_t> groups = {})
      : was_root_(::geteuid() == 0 && ::getuid() == 0), group_(::getegid()) {
    if (!was_root_) return;
    const int count = ::getgroups(0, nullptr);
    groups_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, groups_.data()) != count) groups_.clear();
    // The real ids too, as Qt and access() ask for those.
    switched_ = ::setgroups(groups.size(), groups.data()) == 0 &&
                ::setresgid(group, group, group_) == 0 && ::setresuid(user, user, 0) == 0;
  }
  AsUser(const AsUser&) = delete;
  AsUser& operator=(const AsUser&) = delete;
  ~AsUser() {
    if (!was_root_) return;
    [[maybe_unused]] const int user = ::setresuid(0, 0, 0);
    [[maybe_unused]] const int groups = ::setgroups(groups_.size(), groups_.data());
    [[maybe_unused]] const int group = ::setresgid(group_, group_, group_);
  }
  // False when root could not take the user's place; the test should then be skipped.
  bool Holds() const { return !was_root_ || switched_; }
  // Whether the process could act as any user at all: the user and group switch are real.
  bool Switched() const { return switched_; }

 private:
  bool was_root_;
  gid_t group_;
  std::vector<gid_t> groups_;
  bool switched_ = false;
};

// The user and group "nobody" (65534).
class AsOrdinaryUser : public AsUser {
 public:
  AsOrdinaryUser() : AsUser(kNobody, kNobody) {}

 private:
  static constexpr uid_t kNobody = 65534;
};

}  // namespace trellan::testing
