#pragma once
// Running part of a test as a user other than root, where the permission bits of files count
// (the tests run as root, for whom they do not): the effective user and group become nobody's
// while the object lives, and root's again after. Outside root nothing changes.
#include <gtest/gtest.h>
#include <unistd.h>

class AsOtherUser {
 public:
  static constexpr uid_t kNobody = 65534;
  AsOtherUser() {
    if (geteuid() != 0) return;
    switched_ = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
    EXPECT_TRUE(switched_) << "cannot become the user nobody";
  }
  ~AsOtherUser() {
    if (!switched_) return;
    EXPECT_EQ(seteuid(0), 0);
    EXPECT_EQ(setegid(0), 0);
  }
  AsOtherUser(const AsOtherUser&) = delete;
  AsOtherUser& operator=(const AsOtherUser&) = delete;
  // Whether the permission bits now count (the process is not root).
  static bool BitsCount() { return geteuid() != 0; }

 private:
  bool switched_ = false;
};
