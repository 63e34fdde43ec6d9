// <SPACE> on archive members as the whole program has them: a disk scanned with archive reading
// on, the member chosen in the browser, the real unzip and lha standing in for the utilities,
// the archive's directory read again by the program's own reader to name the member as it is
// stored. Run as a user other than root, for whom the modes a tool restores count. Each row:
// what the viewer shows, or "File not found" and nothing shown, and the private directory gone
// with everything the tool made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/browse.h"
#include "browser/external_tools.h"
#include "browser/tools_fixture.h"
#include "browser/stored_archives.h"
#include "catalog/catalog.h"
#include "scan/stored_member_names.h"
#include "scan/volume_identity.h"
#include "scan/volume_scan.h"
#include "support/other_user.h"

namespace {

namespace fs = std::filesystem;
using stored_archives::Lzh;
using stored_archives::Zip;

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  return text;
}

// A command of the system's own tools (the sandbox's PATH holds only the tools under test).
bool Shell(const std::string& command) { return std::system(("PATH=/usr/bin:/bin; " + command).c_str()) == 0; }

class MemberToolsTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    fs::remove(dir_ / "bin/pkunzip");  // the real tools stand in for the DOS utilities
    for (const char* tool : {"unzip", "lha"}) {
      const std::string found = "/usr/bin/" + std::string(tool);
      if (!fs::exists(found)) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
      fs::create_symlink(found, dir_ / "bin" / tool);
    }
    SetStoredNameFinder(FindStoredMemberName);
    fs::copy_file(SourceDir() + "/samples/diskette/PACK.ZIP", dir_ / "disk/PACK.ZIP");
    dir_.Write("disk/DOCS/DOS.ZIP", Zip({{"DOCS\\READ.ME", "in a folder of a DOS-made ZIP\n"}}));
    dir_.Write("disk/DOCS/DOS.LZH", Lzh({{"D\\R.TXT", "in a folder of a DOS-made LZH\n"}}));
    dir_.Write("disk/OUT.ZIP", Zip({{"../CANARY", "not the canary\n"}}));
    // A member that is a link to a file of the user's, and a folder stored with mode 000.
    const std::string make = dir_.Path().string() + "/make";
    fs::create_directories(make + "/L");
    dir_.Write("make/L/IN.TXT", "inside a locked folder\n");
    fs::create_symlink(dir_ / "CANARY", make + "/SHADOW");
    ASSERT_TRUE(Shell("cd '" + make + "' && chmod 000 L && zip -qr ../disk/LOCKED.ZIP L && zip -qy ../disk/LINK.ZIP SHADOW"));
    fs::permissions(make + "/L", fs::perms::owner_all);
    fs::remove_all(make);
    Catalogue();
    before_ = Tree();
    // Everything the program and the tools touch belongs to the user they run as.
    ASSERT_TRUE(Shell("chown -R 65534:65534 '" + dir_.Path().string() + "'"));
  }

  // The disk as drive A:, read with archive reading on into the volume WORK:.
  void Catalogue() {
    settings.archiveRead = true;
    CatalogNode* volume = AllocateNode();
    ASSERT_TRUE(ReadVolume(volume, "A"));
    volume->name.Set("WORK:");
    PrefixListingPaths(volume);
    InsertSorted(volume, catalog.root);
  }

  // The member named in the listing: the name the reader catalogued it under.
  CatalogNode* Member(const std::string& listing, const std::string& name) {
    CatalogNode* list = FindByPath(listing);
    EXPECT_NE(list, nullptr) << listing;
    return list ? FindChild(name, list) : nullptr;
  }

  // What the viewer was shown: the first line of each file it was given.
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    const std::string log = Log();
    for (size_t at = log.find("view|"); at != std::string::npos; at = log.find("view|", at + 1)) {
      const size_t bar = log.find('|', at + 5);
      std::string line = log.substr(bar + 1, log.find('\n', bar) - bar - 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      shown.push_back(line);
    }
    return shown;
  }
};

TEST_F(MemberToolsTest, OnlyAMembersOwnBytesAreShownByTheNameItIsStoredUnder) {
  // A member the catalogue holds that its archive no longer does.
  Entry(FindByPath("WORK:\\PACK.ZIP"), "GONE.TXT");
  const struct {
    const char* what;
    const char* listing;
    const char* member;  // as the reader catalogued it
    const char* shown;   // the first line shown; nullptr: "File not found", nothing shown
  } cases[] = {
      {"a name cut to twelve", "WORK:\\PACK.ZIP", "DOCS/GUIDE.T", "Chapter 1"},
      {"a name cut at a blank", "WORK:\\PACK.ZIP", "Installation", "A member whose name is longer than twelve characters."},
      {"in a folder of a DOS-made ZIP", "WORK:\\DOCS\\DOS.ZIP", "DOCS\\READ.ME", "in a folder of a DOS-made ZIP"},
      {"in a folder of a DOS-made LZH", "WORK:\\DOCS\\DOS.LZH", "D\\R.TXT", "in a folder of a DOS-made LZH"},
      {"in a folder of mode 000", "WORK:\\LOCKED.ZIP", "L/IN.TXT", "inside a locked folder"},
      {"the folder of mode 000 itself", "WORK:\\LOCKED.ZIP", "L/", nullptr},
      {"stored as a link", "WORK:\\LINK.ZIP", "SHADOW", nullptr},
      {"leading out", "WORK:\\OUT.ZIP", "../CANARY", nullptr},
      {"no longer in its archive", "WORK:\\PACK.ZIP", "GONE.TXT", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CatalogNode* member = Member(c.listing, c.member);
    ASSERT_NE(member, nullptr) << c.member;
    dir_.Write("log.txt", "");
    chown((dir_ / "log.txt").c_str(), AsOtherUser::kNobody, AsOtherUser::kNobody);
    NodeList& list = ListOf({member});
    {
      AsOtherUser nobody;
      if (!c.shown) {
        // The box first (the run stops where it waits), then the whole road with its keys.
        Type(" a");
        Press({keys::kEnter});
        RunUntilKeysEnd([&] { BrowseList(list, 1, 1); });
        EXPECT_EQ(Trimmed(ScreenText(2, 22, 78)), "FILE NOT FOUND");
        Press({keys::kEnter});  // the box, then the advice
      }
      Type(" a");
      Press({keys::kEnter});
      if (!c.shown) Press({keys::kEnter});
      RunUntilKeysEnd([&] { BrowseList(list, 1, 1); });
    }
    EXPECT_EQ(Keys().Remaining(), 0u);
    EXPECT_EQ(Shown(), c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
    EXPECT_EQ(Tree(), before_) << "the private directory gone with what the tool made, nothing else touched";
  }
}

}  // namespace
