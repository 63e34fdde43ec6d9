// <SPACE> and vieW with the real Linux tools that stand in for the DOS utilities (unzip and
// lha, installed by the test set-up) on archives whose member names are hostile: every member
// reaches the tool as itself, what leads out of the scratch directory is never shown nor
// erased, and the scratch directory and everything around it end as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser/external_tools.h"
#include "platform/run/run_command.h"
#include "stored_archives.h"
#include "tools_fixture.h"

namespace {

namespace fs = std::filesystem;
using stored_archives::Lzh;
using stored_archives::Zip;

class RealToolsTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    fs::remove(dir_ / "bin/pkunzip");  // the real tools stand in for the DOS utilities now
    for (const char* tool : {"unzip", "lha"}) {
      const std::string found = "/usr/bin/" + std::string(tool);
      if (!fs::exists(found)) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
      fs::create_symlink(found, dir_ / "bin" / tool);
    }
    dir_.Write("disk/DOCS/EVIL.ZIP", Zip({{"README.TXT", "plain\n"},
                                         {"-dX", "an option, once\n"},
                                         {"a;b $(x)", "metacharacters\n"},
                                         {"`id`", "backticks\n"},
                                         {"sub/in.txt", "in a folder\n"},
                                         {"../CANARY", "not the canary\n"}}));
    dir_.Write("disk/DOCS/OLD.LZH", Lzh({{"READ.ME", "from an lzh\n"}, {"-x", "dash\n"}}));
    before_ = Tree();
  }

  // What the viewer was shown: the text after the file name of each view line.
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    const std::string log = Log();
    for (size_t at = log.find("view|"); at != std::string::npos; at = log.find("view|", at + 1)) {
      const size_t bar = log.find('|', at + 5);
      shown.push_back(log.substr(bar + 1, log.find('\n', bar) - bar - 1));
    }
    return shown;
  }
};

TEST_F(RealToolsTest, UnzipAndLhaExtractExactlyTheMemberNamed) {
  const struct {
    const char* name;
    const char* shown;  // what the viewer showed; nullptr: no viewer (a name leading out)
  } cases[] = {
      {"A:\\DOCS\\EVIL.ZIP\\README.TXT", "plain"},
      {"A:\\DOCS\\EVIL.ZIP\\-dX", "an option, once"},
      {"A:\\DOCS\\EVIL.ZIP\\a;b $(x)", "metacharacters"},
      {"A:\\DOCS\\EVIL.ZIP\\`id`", "backticks"},
      {"A:\\DOCS\\EVIL.ZIP\\sub/in.txt", "in a folder"},
      {"A:\\DOCS\\EVIL.ZIP\\../CANARY", nullptr},
      {"A:\\DOCS\\OLD.LZH\\READ.ME", "from an lzh"},  // lha makes read.me of it
      {"A:\\DOCS\\OLD.LZH\\-x", "dash"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("log.txt", "");
    if (!c.shown) Press({keys::kEnter, keys::kEnter});  // the file error and the advice
    ViewEntry(c.name);
    EXPECT_EQ(Shown(), c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
    EXPECT_EQ(Tree(), before_);
    EXPECT_EQ(Keys().Remaining(), 0u);
  }
}

TEST_F(RealToolsTest, VieWListsAZipWithUnzip) {
  ListArchive("A:\\DOCS\\EVIL.ZIP", false);
  const std::string log = Log();
  for (const char* member : {"README.TXT", "-dX", "a;b $(x)", "sub/in.txt"})
    EXPECT_NE(log.find(member), std::string::npos) << member << " in the listing\n" << log;
  EXPECT_EQ(Tree(), before_);
}

}  // namespace
