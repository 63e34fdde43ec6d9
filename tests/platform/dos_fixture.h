#pragma once
// A temporary directory mapped as drive D:, which is made the current drive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/drives/drives.h"
#include "platform/files/dir_search.h"
#include "platform/files/io_result.h"
#include "support/harness.h"

class DosDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    MapDrive('D', dir.Path().string());
    ChangeDirectory("D:\\");
    ASSERT_EQ(IoResult(), 0);
  }
  void TearDown() override {
    ClearFaults();
    DiscardIoResult();
    chdir("/");
  }
  std::string Host(const std::string& relative) const { return (dir / relative).string(); }

  // name -> (attr, size) of what a search reports.
  std::map<std::string, std::pair<int, int64_t>> Search(const std::string& pattern, uint8_t mask) {
    std::map<std::string, std::pair<int, int64_t>> found;
    DirSearch search;
    SearchRec rec;
    for (bool ok = search.FindFirst(pattern, mask, rec); ok; ok = search.FindNext(rec))
      found[rec.name] = {rec.attr, rec.size};
    return found;
  }

  TempDir dir;
};
