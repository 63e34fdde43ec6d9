// Drives: the map, one current directory per drive, DOS paths, labels and free space.
#include <climits>
#include <filesystem>
#include <iterator>
#include <random>

#include "dos_fixture.h"
#include "platform/drives/drive_labels.h"
#include "platform/files/text_file.h"
#include "platform/run/clock.h"

namespace {
std::string Cwd() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}
std::string Real(const std::filesystem::path& p) { return std::filesystem::canonical(p).string(); }
}  // namespace

TEST_F(DosDrive, InvalidDriveAndDriveNotReady) {
  MapDrive('E', Host("gone"));
  EXPECT_EQ(SelectDrive('Q'), 15);
  EXPECT_EQ(SelectDrive('E'), 152);
  EXPECT_EQ(CurrentDriveLetter(), 'D');
  ChangeDirectory("Q:\\");
  EXPECT_EQ(IoResult(), 15);
  ChangeDirectory("E:\\");
  EXPECT_EQ(IoResult(), 152);
  EXPECT_EQ(CurrentDriveLetter(), 'D');
  EXPECT_EQ(DriveFreeBytes('Q'), -1);
  EXPECT_EQ(DriveFreeBytes('E'), -1);
  EXPECT_GT(DriveFreeBytes('D'), 0);
  // The medium arrives: the drive works.
  std::filesystem::create_directory(dir / "gone");
  EXPECT_EQ(SelectDrive('e'), 0);
  EXPECT_EQ(CurrentDirectory(), "E:\\");
}

TEST_F(DosDrive, EachDriveKeepsItsOwnCurrentDirectory) {
  std::filesystem::create_directories(dir / "d" / "docs" / "deep");
  std::filesystem::create_directories(dir / "e" / "Work");
  MapDrive('D', Host("d"));
  MapDrive('E', Host("e"));
  ChangeDirectory("D:\\docs\\DEEP");
  ChangeDirectory("E:WORK");  // relative to E's current directory; E becomes the current drive
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(CurrentDriveLetter(), 'E');
  EXPECT_EQ(CurrentDirectory('D'), "D:\\DOCS\\DEEP");
  EXPECT_EQ(CurrentDirectory(), "E:\\WORK");
  EXPECT_EQ(Cwd(), Real(dir / "e" / "Work"));  // the process follows the current drive

  ChangeDirectory("D:..");
  EXPECT_EQ(CurrentDirectory('D'), "D:\\DOCS");
  EXPECT_EQ(SelectDrive('D'), 0);
  EXPECT_EQ(Cwd(), Real(dir / "d" / "docs"));
  ChangeDirectory("..\\..\\..");  // never above the root
  EXPECT_EQ(CurrentDirectory(), "D:\\");
  ChangeDirectory("NOWHERE");
  EXPECT_EQ(IoResult(), 3);
  EXPECT_EQ(CurrentDirectory(), "D:\\");

  // A current directory that went away: selecting the drive goes back to its root.
  std::filesystem::remove_all(dir / "e" / "Work");
  EXPECT_EQ(SelectDrive('E'), 0);
  EXPECT_EQ(CurrentDirectory(), "E:\\");
}

TEST_F(DosDrive, FullDosPathsAndHostPaths) {
  dir.Write("Sub/readme.txt", "");
  MapDrive('E', Host("Sub"));
  ChangeDirectory("D:\\SUB");
  const struct {
    const char* name;
    const char* full;
  } cases[] = {
      {"x.txt", "D:\\SUB\\X.TXT"}, {"\\a", "D:\\A"},       {"..\\b", "D:\\B"},
      {"E:y", "E:\\Y"},            {"D:\\a\\.\\b\\..\\c", "D:\\A\\C"}, {"D:", "D:\\SUB"},
      {"d:/a/b", "D:\\A\\B"},      {"", "D:\\SUB"},
  };
  for (const auto& c : cases) EXPECT_EQ(FullDosPath(c.name), c.full) << c.name;

  int code = -1;
  EXPECT_EQ(HostPathOf("README.TXT", code), Host("Sub/readme.txt"));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(HostPathOf("New.Cat", code), Host("Sub/New.Cat"));  // a new name as written
  EXPECT_EQ(code, 0);
  HostPathOf("MISSING\\NEW.CAT", code);
  EXPECT_EQ(code, 3);
  HostPathOf("Q:\\A", code);
  EXPECT_EQ(code, 15);
  EXPECT_EQ(HostPathOf("E:\\README.TXT", code), Host("Sub/readme.txt"));
}

TEST(StartDirectory, TheDriveThatHoldsTheWorkingDirectory) {
  TempDir dir;
  std::filesystem::create_directories(dir / "Projects" / "long project name");
  FreshPlatform();
  MapDrive('C', "/");
  MapDrive('D', dir.Path().string());
  ASSERT_EQ(chdir((dir / "Projects" / "long project name").c_str()), 0);
  InitCurrentDirectories();
  EXPECT_EQ(CurrentDriveLetter(), 'D');
  const std::string alias = DosNameFor("long project name");
  EXPECT_EQ(CurrentDirectory(), "D:\\PROJECTS\\" + alias);
  EXPECT_EQ(CurrentDirectory('C'), "C:\\");
  int code = -1;
  EXPECT_TRUE(std::filesystem::equivalent(HostPathOf(CurrentDirectory(), code), Cwd()));

  // Only C: = / : the working directory's path on C:.
  FreshPlatform();
  MapDrive('C', "/");
  InitCurrentDirectories();
  EXPECT_EQ(CurrentDriveLetter(), 'C');
  EXPECT_TRUE(std::filesystem::equivalent(HostPathOf(CurrentDirectory(), code), Cwd()));

  // Outside every drive: C: at its root.
  FreshPlatform();
  MapDrive('C', (dir / "Projects").string());
  ASSERT_EQ(chdir("/"), 0);
  InitCurrentDirectories();
  EXPECT_EQ(CurrentDriveLetter(), 'C');
  EXPECT_EQ(CurrentDirectory(), "C:\\");
  chdir("/");
}

TEST_F(DosDrive, LabelsLiveInTheLabelFileAtTheRoot) {
  std::string label = "unchanged";
  EXPECT_FALSE(ReadDriveLabel('D', label));  // a directory that is not a mount point: none
  EXPECT_EQ(label, "");
  EXPECT_FALSE(ReadDriveLabel('Q', label));

  ASSERT_TRUE(WriteDriveLabel('D', "MY DISK:"));
  EXPECT_EQ(dir.Read(".DVLABEL"), "MY DISK\r\n");
  ASSERT_TRUE(ReadDriveLabel('D', label));
  EXPECT_EQ(label, "MY DISK");
  ASSERT_TRUE(WriteDriveLabel('D', "TWELVE CHARS"));
  ASSERT_TRUE(ReadDriveLabel('D', label));
  EXPECT_EQ(label, "TWELVE CHAR");

  // The label file is hidden: the scan never catalogues it.
  DirSearch search;
  SearchRec rec;
  EXPECT_FALSE(search.FindFirst("D:\\*.*", 0x30, rec));

  // A medium that cannot be written: false, the code pending, the old label kept.
  SetWriteFault(1, 150);
  EXPECT_FALSE(WriteDriveLabel('D', "OTHER"));
  EXPECT_EQ(IoResult(), 150);
  ASSERT_TRUE(ReadDriveLabel('D', label));
  EXPECT_EQ(label, "TWELVE CHAR");
  EXPECT_FALSE(WriteDriveLabel('Q', "X"));
  EXPECT_EQ(IoResult(), 15);

  // Trailing blanks and line ends in a hand-made label file go.
  dir.Write(".DVLABEL", "HAND  \n");
  ASSERT_TRUE(ReadDriveLabel('D', label));
  EXPECT_EQ(label, "HAND");
}

TEST_F(DosDrive, LinksOnTheMediumNeverLeadLabelsToOtherFiles) {
  TempDir elsewhere;
  elsewhere.Write("victim", "KEEP ME\r\n");
  const std::string victim = (elsewhere / "victim").string();
  // A link where the label is written aside: the write makes its own file, the victim stays.
  std::filesystem::create_symlink(victim, dir / ".DVLABEL.$$$");
  ASSERT_TRUE(WriteDriveLabel('D', "NEW"));
  EXPECT_EQ(elsewhere.Read("victim"), "KEEP ME\r\n");
  EXPECT_EQ(dir.Read(".DVLABEL"), "NEW\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / ".DVLABEL.$$$"));

  // A link in the label's place is not read as the label.
  std::filesystem::remove(dir / ".DVLABEL");
  std::filesystem::create_symlink(victim, dir / ".DVLABEL");
  std::string label = "unchanged";
  EXPECT_FALSE(ReadDriveLabel('D', label));
  EXPECT_EQ(label, "");
  // Writing a label replaces the link itself.
  ASSERT_TRUE(WriteDriveLabel('D', "MINE"));
  EXPECT_FALSE(std::filesystem::is_symlink(dir / ".DVLABEL"));
  EXPECT_EQ(elsewhere.Read("victim"), "KEEP ME\r\n");
  ASSERT_TRUE(ReadDriveLabel('D', label));
  EXPECT_EQ(label, "MINE");
}

TEST(Clock, PackedDatesAndTimes) {
  const struct {
    DateTime dt;
    int32_t stamp;
  } cases[] = {
      {{1992, 5, 2, 14, 30, 0}, 413299648},
      {{1992, 5, 2, 0, 0, 0}, 413270016},
      {{1980, 1, 1, 0, 0, 0}, 0x00210000},
      {{2107, 12, 31, 23, 59, 58}, static_cast<int32_t>(0xFF9FBF7Du)},
      {{1979, 12, 31, 23, 59, 59}, 0x00210000},  // before the DOS epoch: its first day
      {{2200, 1, 1, 0, 0, 0}, static_cast<int32_t>(0xFF9FBF7Du)},
  };
  for (const auto& c : cases) EXPECT_EQ(PackDateTime(c.dt), c.stamp) << c.dt.year;
  DateTime back = UnpackDateTime(413299648);
  EXPECT_EQ(back.year, 1992);
  EXPECT_EQ(back.month, 5);
  EXPECT_EQ(back.day, 2);
  EXPECT_EQ(back.hour, 14);
  EXPECT_EQ(back.minute, 30);
  EXPECT_EQ(back.dayOfWeek, 6);  // a Saturday
  EXPECT_EQ(UnpackDateTime(static_cast<int32_t>(0xFF9FBF7Du)).year, 2107);
  DateTime now = Now();
  EXPECT_GE(now.year, 2024);
  EXPECT_EQ(PackHostTime(-100000000000LL), 0x00210000);
}

TEST(Clock, HostTimesPackAsTheirLocalTimeWhateverWasAskedBefore) {
  // Each minute is worked out once: times in any order, around the ends of the DOS range and
  // on both sides of changes of the local offset (by an hour, by half an hour) pack as their
  // own local time says.
  std::mt19937_64 random(3);
  std::vector<time_t> times = {0, 315532799, 315532800, 315532801, 4354819199, 4354819200, -1, 59, 60, 61};
  for (int i = 0; i < 20000; ++i) {
    times.push_back(static_cast<time_t>(random() % 4600000000ULL));
    times.push_back(times.back() + static_cast<time_t>(random() % 3));  // the same minute, mostly
  }
  times.push_back(1234567890);  // ends on a minute the next zone does not start on
  const char* before = std::getenv("TZ");
  const std::string saved = before ? before : "";
  for (const char* zone : {"", "Europe/Paris", "Australia/Lord_Howe"}) {
    if (*zone) setenv("TZ", zone, 1);
    tzset();
    for (time_t t : times) {
      struct tm tm {};
      ASSERT_NE(localtime_r(&t, &tm), nullptr);
      DateTime dt{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
      ASSERT_EQ(PackHostTime(t), PackDateTime(dt)) << zone << " " << t;
    }
  }
  if (before) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST(FileSystemLabel, TheLabelOfTheDeviceMountedAtTheRoot) {
  TempDir dir;
  std::filesystem::create_directories(dir / "media" / "usb stick");
  std::filesystem::create_directories(dir / "by-label");
  dir.Write("dev/sdb1", "");
  dir.Write("dev/sdc1", "");
  const std::string mountPoint = std::filesystem::canonical(dir / "media" / "usb stick").string();
  auto escaped = mountPoint;
  for (size_t at; (at = escaped.find(' ')) != std::string::npos;) escaped.replace(at, 1, "\\040");
  // The device mounted last at the place is the one seen there.
  dir.Write("mountinfo", "21 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                         "30 21 8:17 / " + escaped + " rw - vfat " + (dir / "dev" / "sdb1").string() + " rw\n"
                         "31 30 8:33 / " + escaped + " rw shared:5 - vfat " + (dir / "dev" / "sdc1").string() + " rw\n");
  std::filesystem::create_symlink("../dev/sdb1", dir / "by-label" / "OLD");
  std::filesystem::create_symlink("../dev/sdc1", dir / "by-label" / "MY\\x20STICK\\x2f1");
  const std::string info = (dir / "mountinfo").string(), labels = (dir / "by-label").string();
  std::string label;
  ASSERT_TRUE(FileSystemLabelAt((dir / "media" / "usb stick").string(), label, info, labels));
  EXPECT_EQ(label, "MY STICK/1");
  // A directory below the mount point is not the medium's root; no mount at all: no label.
  std::filesystem::create_directory(dir / "media" / "usb stick" / "sub");
  EXPECT_FALSE(FileSystemLabelAt((dir / "media" / "usb stick" / "sub").string(), label, info, labels));
  EXPECT_FALSE(FileSystemLabelAt((dir / "media").string(), label, info, labels));
  // Long labels are cut to 11 characters.
  std::filesystem::remove(dir / "by-label" / "MY\\x20STICK\\x2f1");
  std::filesystem::create_symlink("../dev/sdc1", dir / "by-label" / "VERY_LONG_LABEL_NAME");
  ASSERT_TRUE(FileSystemLabelAt(mountPoint, label, info, labels));
  EXPECT_EQ(label, "VERY_LONG_L");
}

TEST_F(DosDrive, ALabelFromTheMediumKeepsToWhatATypedLabelMayHold) {
  // Whatever a label file on the medium says, the label read is one a user could have typed:
  // refused and control characters are "_", at most eleven characters.
  const std::pair<std::string, std::string> cases[] = {
      {"A:B\\C:", "A_B_C_"},
      {"..\\..\\X:", "______X_"},
      {"DISK\x7F" "1", "DISK_1"},
      {"TAB\there", "TAB_here"},
      {"NAME*?/|<>", "NAME______"},
      {"ELEVEN CHARS AND MORE", "ELEVEN CHAR"},
      {"Q\"'[]+=;", "Q_______"},
      {"PLAIN", "PLAIN"},
  };
  for (const auto& [text, expected] : cases) {
    dir.Write(".DVLABEL", text + "\r\n");
    std::string label;
    ASSERT_TRUE(ReadDriveLabel('D', label)) << text;
    EXPECT_EQ(label, expected) << text;
  }
  // Nothing but refused characters is still a label (of blanks' stand-ins), never a path.
  dir.Write(".DVLABEL", "\\\\\r\n");
  std::string label;
  ASSERT_TRUE(ReadDriveLabel('D', label));
  EXPECT_EQ(label, "__");
}

TEST_F(DosDrive, TheLabelFileIsReplacedWholeAndOnlyWhenItIsAFile) {
  dir.Write(".DVLABEL", "OLD\r\n");
  SetWriteFault(1, 101);
  EXPECT_FALSE(WriteDriveLabel('D', "NEW"));
  EXPECT_EQ(IoResult(), 101);
  EXPECT_EQ(dir.Read(".DVLABEL"), "OLD\r\n");
  ClearFaults();
  std::filesystem::remove(dir / ".DVLABEL");
  std::filesystem::create_directory(dir / ".DVLABEL");
  EXPECT_FALSE(WriteDriveLabel('D', "NEW"));
  EXPECT_EQ(IoResult(), 5);
  EXPECT_TRUE(std::filesystem::is_directory(dir / ".DVLABEL"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no scratch file left";
}

TEST_F(DosDrive, AControlCharacterNeverReachesAHostName) {
  // A name typed or stored with a control character in it (DEL, 0x7F, too) names no file and
  // makes none; the file whose host name holds one is still reached by its alias.
  dir.Write("odd\x7Fname", "odd");
  for (const std::string name : {"D:\\NEW\x7F.CAT", "D:\\odd\x7Fname", "D:\\SUB\x01\\X.TXT", "D:\\A\tB.LST"}) {
    TextFile out;
    out.Assign(name);
    out.Rewrite();
    EXPECT_EQ(IoResult(), 3) << name;
    EXPECT_FALSE(out.IsOpen()) << name;
    out.Assign(name);
    out.RewriteWhole();
    EXPECT_EQ(IoResult(), 3) << name;
  }
  EXPECT_EQ(dir.Read("odd\x7Fname"), "odd");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  const auto found = Search("D:\\*.*", 0);
  ASSERT_EQ(found.size(), 1u);
  TextFile in;
  in.Assign("D:\\" + found.begin()->first);
  in.Reset();
  EXPECT_EQ(in.ReadLine(10), "odd");
  EXPECT_EQ(IoResult(), 0);
}
