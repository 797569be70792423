#include "tests/support/unprivileged.hh"

#include <unistd.h>

namespace bukiva::test {
namespace {
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
}  // namespace

UnprivilegedWhenRoot::UnprivilegedWhenRoot(const std::filesystem::path& directory) {
  if (geteuid() != 0) return;
  // Real and effective ids both (access() asks with the real ones); the saved ids stay root.
  ok_ = ::chown(directory.c_str(), kNobody, kNoGroup) == 0 &&
        ::setresgid(kNoGroup, kNoGroup, 0) == 0;
  if (ok_ && ::setresuid(kNobody, kNobody, 0) != 0) {
    ok_ = false;
    (void)::setresgid(0, 0, 0);
  }
  switched_ = ok_;
}

UnprivilegedWhenRoot::~UnprivilegedWhenRoot() {
  if (!switched_) return;
  // Back to root first: only root may take group 0 again.
  (void)::setresuid(0, 0, 0);
  (void)::setresgid(0, 0, 0);
}

}  // namespace bukiva::test
