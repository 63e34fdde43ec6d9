#pragma once
// The browser's external tools under test: a sandbox with a private PATH holding stand-in
// tools that record the argument vector they were given, a disk mapped as drive A:, a scratch
// directory holding a file of the user's, and canary files outside it. A stand-in extractor
// makes the member it is asked for (when it is a plain name, as a careful tool does); the
// stand-in viewer records the file it was given and what that file holds.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "browser_screen_fixture.h"
#include "platform/drives/drives.h"
#include "platform/run/settings.h"
#include "support/programs_fixture.h"

class ToolsTest : public BrowserScreenTest {
 protected:
  void SetUp() override {
    BrowserScreenTest::SetUp();
    sandbox_.emplace(dir_);
    Script("bin/pkunzip",
           "{ printf 'extract|%s' \"$PWD\"; for a in \"$@\"; do printf '|%s' \"$a\"; done; echo; } >> " + LogPath() +
               "\n[ \"$1\" = -V ] && { echo \"listing of $2\"; exit 0; }"
               "\ncase \"$2\" in */*|*\\\\*|.|..|'') ;; *) printf 'copy of %s\\n' \"$2\" > \"./$2\";; esac");
    Script("bin/dvlist",
           "{ printf 'view'; for a in \"$@\"; do printf '|%s' \"$a\"; done; printf '|'; "
           "/bin/cat -- \"$1\" 2>/dev/null || echo missing; } >> " + LogPath());
    dir_.Write("disk/DOCS/READ.ME", "read me first\n");
    dir_.Write("disk/DOCS/PACK.ZIP", "not really a zip");
    dir_.Write("SCRATCH/README.TXT", "the user's own README.TXT\n");
    dir_.Write("SCRATCH/DVTVIEW.TXT", "the user's own listing\n");
    dir_.Write("CANARY", "canary\n");
    dir_.Write("work/CANARY", "canary\n");
    MapDrive('A', (dir_ / "disk").string());
    settings.scratchPath = "C:\\SCRATCH";
    before_ = Tree();
  }
  void TearDown() override {
    sandbox_.reset();
    BrowserScreenTest::TearDown();
  }

  void Script(const std::string& relative, const std::string& body) { sandbox_->Script(relative, body); }
  std::string Log() const { return dir_.Read("log.txt"); }
  std::string LogPath() const { return sandbox_->LogPath(); }
  std::string Host(const std::string& relative) const { return (dir_ / relative).string(); }

  // Every file and link under the sandbox but the log and the tools: path -> what it holds.
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> tree;
    for (auto it = std::filesystem::recursive_directory_iterator(dir_.Path());
         it != std::filesystem::recursive_directory_iterator(); ++it) {
      const std::string relative = std::filesystem::relative(it->path(), dir_.Path()).string();
      if (relative == "log.txt" || relative.rfind("bin", 0) == 0) continue;
      if (it->is_symlink()) tree[relative] = "-> " + std::filesystem::read_symlink(it->path()).string();
      else if (it->is_regular_file()) tree[relative] = dir_.Read(relative);
      else tree[relative] = "<dir>";
    }
    return tree;
  }

  TempDir dir_;
  std::optional<ProgramsSandbox> sandbox_;
  std::map<std::string, std::string> before_;  // the tree as the test began
};
