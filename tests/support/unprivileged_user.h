#pragma once
// Root reads every file, so a permission fault can only be provoked by someone else:
// tests that need one act as an unprivileged user, nobody when they run as root (as
// in CI), the user who runs them otherwise. Within the test's own process the
// effective user changes for a scope (root keeps its saved user and comes back); a
// child that runs the real program gives up root for good before it starts.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tfquiz::testing {

struct UnprivilegedUser {
  uid_t uid;
  gid_t gid;
};

inline UnprivilegedUser Unprivileged() {
  if (geteuid() != 0) return {geteuid(), getegid()};
  const passwd* nobody = getpwnam("nobody");
  const group* nogroup = getgrnam("nogroup");
  return {nobody != nullptr ? nobody->pw_uid : 65534, nogroup != nullptr ? nogroup->gr_gid : 65534};
}

// A fresh temporary directory is its maker's alone (0700); the unprivileged user must
// be able to look into it, or every name in it would be refused, even a missing one.
inline void OpenToEveryone(const std::filesystem::path& directory) {
  chmod(directory.c_str(), 0755);
}

// For its lifetime the process acts as the unprivileged user; changes nothing when
// the process is not root. acting() is false when the change was refused.
class ActingAsUnprivilegedUser {
 public:
  ActingAsUnprivilegedUser() {
    if (geteuid() != 0) return;
    const int count = getgroups(0, nullptr);
    groups_.resize(count > 0 ? count : 0);
    if (count > 0) getgroups(count, groups_.data());
    const UnprivilegedUser user = Unprivileged();
    switched_ = setgroups(0, nullptr) == 0 && setegid(user.gid) == 0 && seteuid(user.uid) == 0;
    refused_ = !switched_;
  }
  ~ActingAsUnprivilegedUser() {
    if (!switched_ && !refused_) return;
    [[maybe_unused]] const int user = seteuid(0);
    [[maybe_unused]] const int group = setegid(0);
    [[maybe_unused]] const int groups = setgroups(groups_.size(), groups_.data());
  }
  ActingAsUnprivilegedUser(const ActingAsUnprivilegedUser&) = delete;
  ActingAsUnprivilegedUser& operator=(const ActingAsUnprivilegedUser&) = delete;

  bool acting() const { return !refused_ && geteuid() != 0; }

 private:
  std::vector<gid_t> groups_;
  bool switched_ = false;
  bool refused_ = false;
};

// In a child about to run the program: gives up root for good. False when refused.
inline bool BecomeUnprivilegedUser() {
  if (geteuid() != 0) return true;
  const UnprivilegedUser user = Unprivileged();
  return setgroups(0, nullptr) == 0 && setresgid(user.gid, user.gid, user.gid) == 0 &&
         setresuid(user.uid, user.uid, user.uid) == 0;
}

// Whether the acting user can open the file for reading (access() would ask for the
// real user, not the acting one).
inline bool CanRead(const std::filesystem::path& file) {
  return faccessat(AT_FDCWD, file.c_str(), R_OK, AT_EACCESS) == 0;
}

}  // namespace tfquiz::testing
