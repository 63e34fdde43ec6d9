// The upgrade launcher: its three steps, each run whatever happened in the one before.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/programs_fixture.h"
#include "upgrade/upgrade.h"

namespace {

TEST_F(ProgramsTest, UpgradeRunsItsStepsInOrder) {
  // The viewer checks that the installer is still there while it shows the notes.
  Script("work/DVCONV.EXE", "echo conv >> " + LogPath());
  Script("bin/dvlist", "echo \"list $1 $(test -e dvinst.exe && echo installer-present)\" >> " + LogPath());
  dir_.Write("work/upgrade.txt", "notes");
  dir_.Write("work/dvinst.exe", "old installer");
  EXPECT_EQ(RunUpgrade(0, nullptr), 0);
  EXPECT_EQ(Log(), "conv\nlist upgrade.txt installer-present\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "work" / "dvinst.exe"));
}

TEST_F(ProgramsTest, UpgradeEndsWithZeroWhenNothingIsThere) {
  EXPECT_EQ(RunUpgrade(0, nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "log.txt"));
}

}  // namespace
