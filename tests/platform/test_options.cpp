/*
 * Checks how the command line becomes PlatformOptions: defaults, both ways of writing a value,
 * drive mappings, and the one-line errors for what is refused. Parse builds an argv as main would
 * get it and returns verdict, options and error together, so a test can look at any of them. The
 * last two tests make real files in a temporary directory, because whether a drive is a directory
 * or an image depends on what is on the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/run/options.h"
#include "support/other_user.h"

namespace {
struct Parsed {
  bool ok;
  PlatformOptions options;
  std::string error;
};

// Takes the arguments without the program name, which it puts in front itself, as parsing expects
// it at index 0.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "dorvane");
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must not change from here until parsing
  // is over.
  for (auto& a : args) argv.push_back(a.data());
  // The closing null that argv has in main; the count passed on leaves it out.
  argv.push_back(nullptr);
  Parsed p;
  p.ok = ParseOptions(static_cast<int>(args.size()), argv.data(), p.options, p.error);
  return p;
}

// The brackets keep arguments apart and make an empty one visible: "--printer" with no text shows
// as "[--printer][]".
std::string Join(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) out += "[" + a + "]";
  return out;
}
}  // namespace

TEST(Options, DefaultsWithoutArguments) {
  Parsed p = Parse({});
  ASSERT_TRUE(p.ok);
  EXPECT_TRUE(p.options.drives.empty());
  EXPECT_EQ(p.options.heapBytes, 1073741824) << "a catalogue of ten million entries";
  EXPECT_EQ(p.options.printer, "|lp");
  EXPECT_TRUE(p.options.keysFile.empty());
  EXPECT_TRUE(p.options.dumpScreenFile.empty());
  EXPECT_FALSE(p.options.help);
  EXPECT_FALSE(p.options.version);
}

// Values come as the next argument or after the first '=', so "--drive=D=/srv/cd/" splits into the
// option, the letter and the path. Letters are raised to upper case and the closing slash is
// dropped. File names may stand between options and keep their order, and --help does not cut the
// parsing short.
TEST(Options, ValidOptionsAndFileNames) {
  Parsed p = Parse({"MY.DEF", "--drive", "a=/tmp/floppy", "--drive=D=/srv/cd/", "--heap", "5000", "DISKS.CAT",
                    "--printer", "|lpr -P office", "--keys=run.keys", "--dump-screen", "out.txt", "-x", "--help",
                    "--version"});
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.options.drives.size(), 2u);
  EXPECT_EQ(p.options.drives[0], (DriveMapping{'A', "directory", "/tmp/floppy", 0}));
  EXPECT_EQ(p.options.drives[1], (DriveMapping{'D', "directory", "/srv/cd", 0}));
  EXPECT_EQ(p.options.heapBytes, 5000);
  EXPECT_EQ(p.options.printer, "|lpr -P office");
  EXPECT_EQ(p.options.keysFile, "run.keys");
  EXPECT_EQ(p.options.dumpScreenFile, "out.txt");
  EXPECT_TRUE(p.options.help);
  EXPECT_TRUE(p.options.version);
  // A single dash is no option of the platform: it is a file name, as everything else.
  EXPECT_EQ(Join(p.options.fileArgs), "[MY.DEF][DISKS.CAT][-x]");
}

// "A" and "a" are one drive, so the second mapping replaces the first and two drives remain. The
// absolute form of "sub/dir" depends on where the test runs, so only its start and its tail are
// checked.
TEST(Options, DriveGivenTwiceKeepsTheLastAndRelativeDirsBecomeAbsolute) {
  Parsed p = Parse({"--drive", "A=/one", "--drive", "a=/two", "--drive", "B=sub/dir"});
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.options.drives.size(), 2u);
  EXPECT_EQ(p.options.drives[0], (DriveMapping{'A', "directory", "/two", 0}));
  EXPECT_EQ(p.options.drives[1].letter, 'B');
  EXPECT_EQ(p.options.drives[1].path.front(), '/');
  EXPECT_NE(p.options.drives[1].path.find("/sub/dir"), std::string::npos);
}

// Numbers must be whole and in range: "12k" has a tail, and twenty nines exceed 64 bits. A flag
// such as --help takes no value, and a changer needs a directory that exists.
TEST(Options, UnknownOrMalformedAreRefusedWithOneLine) {
  const std::vector<std::vector<std::string>> bad = {
      {"--colour"},
      {"--drive"},
      {"--drive", "A"},
      {"--drive", "A:/tmp"},
      {"--drive", "1=/tmp"},
      {"--drive", "A="},
      {"--heap", "lots"},
      {"--heap", "-5"},
      {"--heap", "12k"},
      {"--heap="},
      {"--heap", "99999999999999999999"},
      {"--printer", ""},
      {"--keys"},
      {"--dump-screen="},
      {"--dump-screen", "out.txt"},  // without --keys
      {"--help=yes"},
      {"--changer"},
      {"--changer", "A"},
      {"--changer", "1=/tmp"},
      {"--changer", "A=/no/such/directory/at/all"},
  };
  for (const auto& args : bad) {
    Parsed p = Parse(args);
    EXPECT_FALSE(p.ok) << Join(args);
    EXPECT_FALSE(p.error.empty()) << Join(args);
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << Join(args) << ": " << p.error;
  }
  // The screen dump says what it needs: it is written when the keys run out.
  EXPECT_NE(Parse({"--dump-screen", "out.txt"}).error.find("--keys"), std::string::npos);
  // --keys comes second here, so the dependency can only be judged once all arguments are read.
  EXPECT_TRUE(Parse({"--dump-screen", "out.txt", "--keys", "run.keys"}).ok);
}

TEST(Options, UsageNamesEveryOption) {
  std::string usage = UsageText("dorvane");
  for (const char* option : {"--drive", "--changer", "--heap", "--printer", "--keys", "--dump-screen", "--help", "--version"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  // Searching backwards from position 0 can match only at the very start of the text.
  EXPECT_EQ(usage.rfind("Usage: dorvane", 0), 0u);
}

TEST(Options, AFileIsAnImageFileAtNAPartitionOfItAndADirectoryOfImagesAChanger) {
  // The process id keeps test runs going on side by side out of each other's directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dv-options-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "stack");
  const std::string image = (dir / "disk@home.img").string();
  // One byte is enough: a partition number is accepted here without the image holding a partition
  // table.
  std::ofstream(image) << "x";
  Parsed p = Parse({"--drive", "A=" + image, "--drive", "H=" + image + "@2", "--changer", "B=" + (dir / "stack").string(),
                    "--drive", "D=" + (dir / "stack").string(), "--drive", "E=" + image, "--changer", "E=" + dir.string()});
  ASSERT_TRUE(p.ok) << p.error;
  // Six mappings but five drives, since E is given twice.
  ASSERT_EQ(p.options.drives.size(), 5u);
  EXPECT_EQ(p.options.drives[0], (DriveMapping{'A', "image", image, 0})) << "a name holding @ is the file itself";
  EXPECT_EQ(p.options.drives[1], (DriveMapping{'H', "image", image, 2}));
  EXPECT_EQ(p.options.drives[2], (DriveMapping{'B', "changer", (dir / "stack").string(), 0}));
  EXPECT_EQ(p.options.drives[3], (DriveMapping{'D', "directory", (dir / "stack").string(), 0}))
      << "a directory stays a directory";
  // A letter named again is what it was named last: E: is the changer, not the image.
  EXPECT_EQ(p.options.drives[4], (DriveMapping{'E', "changer", dir.string(), 0}));
  // The image itself exists, so it is the ending that is refused: no number, not a number, or one
  // out of range, as 0 and 129 are.
  for (const std::string bad : {"@0", "@x", "@", "@129", "@-1"}) {
    Parsed q = Parse({"--drive", "A=" + image + bad});
    EXPECT_FALSE(q.ok) << bad;
    EXPECT_EQ(q.error.find('\n'), std::string::npos) << q.error;
  }
  std::filesystem::remove_all(dir);
}

// An image that is not there, or cannot be read, is refused at start, as a changer of a missing
// directory is; a missing directory is still a drive whose medium is not mounted.
TEST(Options, AMissingOrUnreadableImageIsRefusedAtStart) {
  // The directory holds one of each awkward kind: a directory named like an image, a file without
  // permissions and a pipe.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dv-images-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "cd.iso");
  const std::string locked = (dir / "locked.img").string();
  std::ofstream(locked) << "x";
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  // Opening a pipe for reading normally blocks until somebody writes to it, so a parser that
  // simply tried to open this one would hang the test.
  ASSERT_EQ(mkfifo((dir / "pipe.vhd").c_str(), 0644), 0);
  const struct {
    std::string target;
    const char* refusal;  // the start of the message; nullptr: accepted
  } cases[] = {
      {"/no/such.img", "--drive: there is no image \"/no/such.img\""},
      {"/no/such.IMA@2", "--drive: there is no image \"/no/such.IMA\""},
      {(dir / "pipe.vhd").string(), "--drive: \""},
      {locked, "--drive: cannot read the image"},
      {locked + "@1", "--drive: cannot read the image"},
      {"/no/such/directory", nullptr},
      {(dir / "cd.iso").string(), nullptr},  // a directory of that name is a directory
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    Parsed p;
    {
      // Root may read a file whatever its permission bits say, so the parse runs as another user;
      // the block ends that before the results are checked.
      AsOtherUser nobody;  // for whom the permission bits count
      p = Parse({"--drive", "A=" + c.target});
    }
    EXPECT_EQ(p.ok, c.refusal == nullptr) << p.error;
    if (c.refusal) {
      EXPECT_EQ(p.error.rfind(c.refusal, 0), 0u) << p.error;
    }
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
  }
  // The locked file goes too, since deleting it takes rights on the directory, not on the file.
  std::filesystem::remove_all(dir);
}
