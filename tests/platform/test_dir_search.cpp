// The directory search: attributes, masks, the dot entries, times, and names given back.
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "dos_fixture.h"
#include "platform/files/dos_names.h"
#include "platform/files/file_services.h"
#include "platform/files/text_file.h"
#include "platform/run/clock.h"

using Found = std::map<std::string, std::pair<int, int64_t>>;

class DirSearchTest : public DosDrive {};

TEST_F(DirSearchTest, AttributesOfEveryKindOfEntry) {
  dir.Write("plain.txt", "12345");
  dir.Write("locked.txt", "1");
  chmod(Host("locked.txt").c_str(), 0444);
  dir.Write(".hidden", "xy");
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_directory(dir / "lockdir");
  chmod(Host("lockdir").c_str(), 0555);
  ASSERT_EQ(mkfifo(Host("pipe").c_str(), 0644), 0);
  symlink("plain.txt", Host("tofile").c_str());
  symlink("sub", Host("todir").c_str());
  symlink("nowhere", Host("dangling").c_str());
  symlink("loop2", Host("loop1").c_str());
  symlink("loop1", Host("loop2").c_str());

  const Found expected = {
      {"PLAIN.TXT", {0x20, 5}}, {"LOCKED.TXT", {0x21, 1}}, {DosNameFor(".hidden"), {0x22, 2}},
      {"SUB", {0x10, 0}},       {"LOCKDIR", {0x11, 0}},    {"PIPE", {0x04, 0}},
      {"TOFILE", {0x20, 5}},    {"TODIR", {0x04, 0}},      {"DANGLING", {0x04, 0}},
      {"LOOP1", {0x04, 0}},     {"LOOP2", {0x04, 0}},
  };
  EXPECT_EQ(Search("D:\\*.*", 0x3F), expected);

  // The volume scan's mask: directories and ordinary files only.
  Found plain;
  for (auto& [name, what] : expected)
    if ((what.first & 0x06) == 0) plain[name] = what;
  EXPECT_EQ(Search("*.*", 0x30), plain);
  // No directory bit: files only, read-only ones included.
  EXPECT_EQ(Search("*.*", 0x00),
            (Found{{"PLAIN.TXT", {0x20, 5}}, {"LOCKED.TXT", {0x21, 1}}, {"TOFILE", {0x20, 5}}}));
}

TEST_F(DirSearchTest, DotEntriesOnlyInSubdirectoriesAndOnlyForDirectorySearches) {
  dir.Write("sub/a.txt", "");
  EXPECT_EQ(Search("D:\\*.*", 0x10).count("."), 0u);
  EXPECT_EQ(Search("D:\\SUB\\*.*", 0x10), (Found{{".", {0x10, 0}}, {"..", {0x10, 0}}, {"A.TXT", {0x20, 0}}}));
  EXPECT_EQ(Search("D:\\SUB\\*.*", 0x00), (Found{{"A.TXT", {0x20, 0}}}));
  EXPECT_EQ(Search("D:\\SUB\\A*.*", 0x10), (Found{{"A.TXT", {0x20, 0}}}));
}

TEST_F(DirSearchTest, ResultCodes) {
  dir.Write("a.txt", "");
  DirSearch search;
  SearchRec rec;
  EXPECT_TRUE(search.FindFirst("D:\\A.TXT", 0, rec));
  EXPECT_EQ(search.DosError(), 0);
  EXPECT_FALSE(search.FindNext(rec));
  EXPECT_EQ(search.DosError(), 18);
  EXPECT_FALSE(search.FindFirst("D:\\*.DOC", 0x3F, rec));
  EXPECT_EQ(search.DosError(), 18);
  EXPECT_FALSE(search.FindFirst("D:\\MISSING\\*.*", 0x3F, rec));
  EXPECT_EQ(search.DosError(), 3);
  EXPECT_FALSE(search.FindFirst("D:\\A.TXT\\*.*", 0x3F, rec));
  EXPECT_EQ(search.DosError(), 3);
  EXPECT_FALSE(search.FindFirst("Q:\\*.*", 0x3F, rec));
  EXPECT_EQ(search.DosError(), 3);
  // The search result is its own; the pending I/O result stays untouched.
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(DirSearchTest, TimesInLocalTimeClampedToTheDosRange) {
  const struct {
    int year, month, day, hour, minute, second;
    int32_t expected;
  } cases[] = {
      {1994, 3, 15, 12, 34, 56, PackDateTime(DateTime{1994, 3, 15, 12, 34, 56})},
      {1992, 5, 2, 14, 30, 1, 413299648},  // odd seconds round down
      {1975, 6, 1, 0, 0, 0, PackDateTime(DateTime{1980, 1, 1, 0, 0, 0})},
      {2150, 1, 1, 0, 0, 0, PackDateTime(DateTime{2107, 12, 31, 23, 59, 58})},
  };
  dir.Write("t", "");
  for (const auto& c : cases) {
    SetLocalTime(Host("t"), c.year, c.month, c.day, c.hour, c.minute, c.second);
    DirSearch search;
    SearchRec rec;
    ASSERT_TRUE(search.FindFirst("T", 0, rec));
    EXPECT_EQ(rec.time, c.expected) << c.year;
  }
}

TEST_F(DirSearchTest, ReportedNamesAreAcceptedBack) {
  dir.Write("Long File Name.txt", "long");
  dir.Write("readme.txt", "lower");
  dir.Write("caf\xC3\xA9.doc", "utf8");
  dir.Write("My Documents/inner.txt", "inner");
  for (const auto& [name, what] : Search("*.*", 0x3F)) {
    if (what.first & 0x10) {
      ChangeDirectory(name);
      EXPECT_EQ(IoResult(), 0) << name;
      EXPECT_EQ(CurrentDirectory(), "D:\\" + name);
      EXPECT_TRUE(FileExists("INNER.TXT"));
      ChangeDirectory("..");
      EXPECT_EQ(CurrentDirectory(), "D:\\");
      continue;
    }
    TextFile f;
    f.Assign(name);
    f.Reset();
    ASSERT_EQ(IoResult(), 0) << name;
    EXPECT_FALSE(f.ReadLine(80).empty()) << name;
    f.Close();
  }
  // Any case of a name works, and so does the long name itself.
  for (const char* name : {"README.TXT", "ReadMe.Txt", "readme.txt", "Long File Name.txt", "LONG FILE NAME.TXT"})
    EXPECT_TRUE(FileExists(name)) << name;
}

TEST_F(DirSearchTest, EachReportedNameOpensItsOwnFileWithOrWithoutTheDirectoryRemembered) {
  // Case twins in ASCII and in code page 437, names in DOS form, long names and their aliases.
  const std::vector<std::string> hosts = {
      "readme.txt", "Readme.txt", "NOTES", "notes", "Notes", "syslinux", "SYSLINUX", "\xC3\xA4rger.txt",
      "\xC3\x84RGER.TXT", "\xC3\x84rger.txt", "r\xC3\xA9sum\xC3\xA9.txt", "long name one.txt", "X~1.TXT"};
  for (const std::string& h : hosts) dir.Write(h, h);
  const Found found = Search("*.*", 0);
  ASSERT_EQ(found.size(), hosts.size());
  // Which file each DOS name opens, the directory's names remembered from the search or not.
  auto opened = [&](bool remembered) {
    std::map<std::string, std::string> out;
    for (const auto& [name, what] : found) {
      if (!remembered) ForgetDirectoryNames();
      TextFile f;
      f.Assign(name);
      f.Reset();
      EXPECT_EQ(IoResult(), 0) << name;
      out[name] = f.ReadLine(80);
      f.Close();
      DiscardIoResult();
    }
    return out;
  };
  const auto withTable = opened(true);
  EXPECT_EQ(opened(false), withTable);
  std::set<std::string> reached;
  for (const auto& [name, host] : withTable) reached.insert(host);
  EXPECT_EQ(reached, std::set<std::string>(hosts.begin(), hosts.end()));
  EXPECT_EQ(withTable.at("README.TXT"), "Readme.txt");
  EXPECT_EQ(withTable.at("NOTES"), "NOTES");
  EXPECT_EQ(withTable.at("SYSLINUX"), "SYSLINUX");
  EXPECT_EQ(withTable.at("\x8ERGER.TXT"), "\xC3\x84RGER.TXT");
  EXPECT_EQ(withTable.at("R\x90SUM\x90.TXT"), "r\xC3\xA9sum\xC3\xA9.txt");
  // A name that only a spelling could hold, and none does: not found, with or without the table.
  EXPECT_FALSE(FileExists("MISSING.TXT"));
  ForgetDirectoryNames();
  EXPECT_FALSE(FileExists("MISSING.TXT"));
  EXPECT_FALSE(FileExists("\x8ERGER.DOC"));
}

TEST_F(DirSearchTest, DirectoryOfAnotherFileSystemIsNotADirectory) {
  struct stat root {}, proc {};
  if (stat("/", &root) != 0 || stat("/proc", &proc) != 0 || root.st_dev == proc.st_dev)
    GTEST_SKIP() << "/proc is not a file system of its own here";
  MapDrive('C', "/");
  const Found found = Search("C:\\PROC", 0x3F);
  ASSERT_EQ(found.count("PROC"), 1u);
  EXPECT_EQ(found.at("PROC").first & 0x14, 0x04);
  EXPECT_EQ(Search("C:\\PROC", 0x30).count("PROC"), 0u);
}

TEST_F(DirSearchTest, NamesAddedAfterASearchAreFoundByTheirAliases) {
  dir.Write("first long name.txt", "1");
  ASSERT_EQ(Search("*.*", 0).size(), 1u);
  // Within the same clock tick as the search: the remembered names must not hide the new file.
  dir.Write("second long name.txt", "2");
  TextFile f;
  f.Assign(DosNameFor("second long name.txt"));
  f.Reset();
  ASSERT_EQ(IoResult(), 0);
  EXPECT_EQ(f.ReadLine(9), "2");
  f.Close();
  // A name gone and its alias given to nobody: not found.
  std::filesystem::remove(dir / "first long name.txt");
  EXPECT_FALSE(FileExists(DosNameFor("first long name.txt")));
}
