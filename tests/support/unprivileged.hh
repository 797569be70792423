// Root passes every permission check, so tests of protected files would prove nothing under it
// (CI runs as root). While this guard lives, a root process acts as the user "nobody": the
// directory given is handed to that user and the real and effective ids are switched; the saved
// ids stay root, so the destructor switches back.
#pragma once

#include <filesystem>

namespace bukiva::test {

class UnprivilegedWhenRoot {
 public:
  explicit UnprivilegedWhenRoot(const std::filesystem::path& directory);
  ~UnprivilegedWhenRoot();
  UnprivilegedWhenRoot(const UnprivilegedWhenRoot&) = delete;
  UnprivilegedWhenRoot& operator=(const UnprivilegedWhenRoot&) = delete;

  // False when the process is root and could not give up its rights: skip the test then.
  bool ok() const { return ok_; }

 private:
  bool switched_ = false;
  bool ok_ = true;
};

}  // namespace bukiva::test
