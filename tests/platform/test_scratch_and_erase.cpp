// Erasing the file a user named (Kill) and the program's own scratch directory: neither ever
// reaches through a link into another place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dos_fixture.h"
#include "platform/drives/drives.h"
#include "platform/files/file_services.h"
#include "platform/files/io_result.h"
#include "platform/files/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// Each row names one path, the code the erase must leave and the single entry that may vanish. A
// wrong part on the way gives 3, a missing last name 2, a directory or read-only file 5 and an
// unmapped drive 15.
TEST_F(DosDrive, EraseNamedFileErasesExactlyTheEntryNamed) {
  TempDir outside;
  outside.Write("TARGET.TXT", "keep");
  outside.Write("SUB/INNER.TXT", "keep");
  const struct {
    const char* what;
    const char* name;           // erased
    int code;                   // left pending
    const char* goneOnDisk;     // relative to the drive, "" when nothing goes
  } cases[] = {
      {"a file", "D:\\DOCS\\README.TXT", 0, "DOCS/README.TXT"},
      {"matched without regard to case", "d:\\docs\\readme.txt", 0, "DOCS/README.TXT"},
      {"a link at the name: the link itself", "D:\\DOCS\\LINK.TXT", 0, "DOCS/LINK.TXT"},
      {"a dangling link", "D:\\DOCS\\DANGLING", 0, "DOCS/DANGLING"},
      {"a link to a directory on the way", "D:\\ELSEWHERE\\INNER.TXT", 3, ""},
      {"through a file", "D:\\DOCS\\README.TXT\\X", 3, ""},
      {"a \"..\" part", "D:\\DOCS\\..\\TOP.TXT", 3, ""},
      {"a \".\" part", "D:\\DOCS\\.\\README.TXT", 3, ""},
      {"a directory", "D:\\DOCS", 5, ""},
      {"the root", "D:\\", 5, ""},
      {"a read-only file", "D:\\DOCS\\LOCKED.TXT", 5, ""},
      {"a missing file", "D:\\DOCS\\NONE.TXT", 2, ""},
      {"a missing directory", "D:\\NODIR\\X.TXT", 3, ""},
      {"a drive not mapped", "Q:\\X.TXT", 15, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The tree is rebuilt for each row, because the row before may have erased an entry and
    // create_symlink throws when its name is taken. ELSEWHERE lies beside DOCS, so it goes
    // separately; both calls remove links without following them.
    fs::remove_all(dir.Path() / "DOCS");
    fs::remove(dir.Path() / "ELSEWHERE");
    dir.Write("DOCS/README.TXT", "x");
    dir.Write("DOCS/LOCKED.TXT", "x");
    dir.Write("TOP.TXT", "x");
    // On Linux, unlink checks the directory's write permission, not the file's mode, so code 5 for
    // LOCKED.TXT has to come from a check of the file itself.
    chmod(Host("DOCS/LOCKED.TXT").c_str(), 0444);
    fs::create_symlink(outside / "TARGET.TXT", dir / "DOCS/LINK.TXT");
    fs::create_symlink(outside / "NOWHERE", dir / "DOCS/DANGLING");
    fs::create_directory_symlink(outside / "SUB", dir / "ELSEWHERE");
    EraseNamedFile(c.name);
    // The rows rely on this read clearing the code: one left pending would stop the next row's
    // erase.
    EXPECT_EQ(IoResult(), c.code);
    // fs::exists follows links and reports DANGLING as missing, hence the is_symlink test first.
    // An empty goneOnDisk equals none of the names, so all six entries must then remain.
    for (const char* kept : {"DOCS/README.TXT", "DOCS/LOCKED.TXT", "DOCS/LINK.TXT", "DOCS/DANGLING", "TOP.TXT",
                             "ELSEWHERE"})
      EXPECT_EQ(fs::is_symlink(dir / kept) || fs::exists(dir / kept), std::string(kept) != c.goneOnDisk) << kept;
    EXPECT_EQ(outside.Read("TARGET.TXT"), "keep");
    EXPECT_EQ(outside.Read("SUB/INNER.TXT"), "keep");
    chmod(Host("DOCS/LOCKED.TXT").c_str(), 0644);
  }
  // The code is set beforehand, so reading it back unchanged and finding the file still there
  // shows that the erase neither ran nor replaced the earlier error.
  SetIoResult(kDiskReadError);
  dir.Write("DOCS/README.TXT", "x");
  EraseNamedFile("D:\\DOCS\\README.TXT");
  EXPECT_EQ(IoResult(), kDiskReadError) << "nothing is done while a code is pending";
  EXPECT_TRUE(fs::exists(dir / "DOCS/README.TXT"));
}

TEST_F(DosDrive, ScratchDirectoryIsNewAndGoesWithAllItHoldsButNothingLinked) {
  TempDir outside;
  outside.Write("KEEP.TXT", "keep");
  outside.Write("TREE/DEEP.TXT", "keep");
  dir.Write("SCRATCH/USER.TXT", "the user's");
  ScratchDirectory scratch;
  ASSERT_TRUE(scratch.Create("D:\\SCRATCH"));
  const std::string dosPath = scratch.DosPath();
  // rfind with position 0 tries only the start of the string, so this is a prefix test; the rest
  // of the name varies.
  EXPECT_EQ(dosPath.rfind("D:\\SCRATCH\\DV", 0), 0u) << dosPath;
  ChangeDirectory(dosPath);
  ASSERT_EQ(IoResult(), 0);
  // Entering by the DOS path and asking the system where that led ties DosPath to a real host
  // directory. current_path has its links resolved, so the expected parent is made canonical too.
  const fs::path host = fs::current_path();
  EXPECT_EQ(host.parent_path(), fs::canonical(dir / "SCRATCH"));
  EXPECT_TRUE(fs::is_empty(host));
  EXPECT_EQ(fs::status(host).permissions() & fs::perms::all, fs::perms::owner_all);

  // What tools leave there: files, a folder of their own, links out of it.
  std::ofstream(host / "READ.ME") << "member";
  fs::create_directories(host / "docs/deeper");
  std::ofstream(host / "docs/deeper/guide.txt") << "member";
  fs::create_symlink(outside / "KEEP.TXT", host / "link.txt");
  fs::create_directory_symlink(outside / "TREE", host / "docs/tree");
  // Linux can remove a process's current directory, after which current_path fails, so the test
  // steps out before Remove.
  ChangeDirectory("D:\\");
  scratch.Remove();
  EXPECT_FALSE(fs::exists(host));
  EXPECT_EQ(scratch.DosPath(), "");
  EXPECT_EQ(dir.Read("SCRATCH/USER.TXT"), "the user's");
  // One entry is left, USER.TXT: the scratch directory went and its neighbour stayed.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "SCRATCH"), fs::directory_iterator()), 1);
  EXPECT_EQ(outside.Read("KEEP.TXT"), "keep");
  EXPECT_EQ(outside.Read("TREE/DEEP.TXT"), "keep");
  scratch.Remove();  // a second time: nothing

  // Relative names start from the current directory; a missing one leaves its code.
  ChangeDirectory("D:\\SCRATCH");
  ScratchDirectory here;
  ASSERT_TRUE(here.Create("."));
  EXPECT_EQ(here.DosPath().rfind("D:\\SCRATCH\\DV", 0), 0u) << here.DosPath();
  ScratchDirectory missing;
  EXPECT_FALSE(missing.Create("D:\\NOWHERE"));
  EXPECT_EQ(IoResult(), kPathNotFound);
  EXPECT_EQ(missing.DosPath(), "");
  ScratchDirectory onFile;
  // A parent that exists but is a file gives the same code as one that is missing.
  EXPECT_FALSE(onFile.Create("D:\\SCRATCH\\USER.TXT"));
  EXPECT_EQ(IoResult(), kPathNotFound);
}

TEST_F(DosDrive, ScratchDirectoriesNeverShareAName) {
  ScratchDirectory a, b;
  ASSERT_TRUE(a.Create("D:\\"));
  ASSERT_TRUE(b.Create("D:\\"));
  // Both directories exist at this point, so the second name had to avoid the first.
  EXPECT_NE(a.DosPath(), b.DosPath());
  const std::string host = fs::path(dir.Path()).string();
  b.Remove();
  // The drive started empty, so the one entry left is a's directory: removing b took only its own.
  EXPECT_EQ(std::distance(fs::directory_iterator(host), fs::directory_iterator()), 1);
}

}  // namespace
