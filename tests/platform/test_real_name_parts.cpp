// DOS names whose parts carry real names: the very host file or image entry is found by its
// real name, whatever its DOS name has become.
#include <gtest/gtest.h>

#include "dos_fixture.h"
#include "platform/files/dos_names.h"
#include "platform/files/file_services.h"
#include "platform/files/real_name_parts.h"
#include "platform/files/text_file.h"

namespace {

std::string ReadWhole(const std::string& dosName) {
  TextFile f;
  f.Assign(dosName);
  f.Reset();
  if (IoResult() != 0) {
    DiscardIoResult();
    return "(not found)";
  }
  std::string line = f.ReadLine(80);
  f.Close();
  return line;
}

}  // namespace

TEST(RealNameParts, ARealNameStaysOnePartWhateverItHolds) {
  for (const std::string& real : {std::string("syslinux"), std::string("a\\b/c:d"), std::string("tab\there\x01\x02"),
                                 std::string("..\\..\\etc"), std::string("\xC3\xA4rger.txt"), std::string(300, 'x')}) {
    const std::string part = WithRealName("ALIAS~1.TXT", real);
    EXPECT_EQ(part.find_first_of("\\/:"), std::string::npos) << real;
    std::string dos, back;
    SplitRealName(part, dos, back);
    EXPECT_EQ(dos, "ALIAS~1.TXT");
    EXPECT_EQ(back, real);
    EXPECT_EQ(WithoutRealNames("A:\\" + part + "\\" + WithRealName("B", real) + "\\C.TXT"), "A:\\ALIAS~1.TXT\\B\\C.TXT");
  }
  std::string dos, real;
  SplitRealName("PLAIN.TXT", dos, real);
  EXPECT_EQ(dos, "PLAIN.TXT");
  EXPECT_EQ(real, "");
  EXPECT_EQ(WithRealName("PLAIN.TXT", ""), "PLAIN.TXT");
}

class RealNamePathTest : public DosDrive {};

TEST_F(RealNamePathTest, AFileIsFoundByItsRealNameWhenItsDosNameNowNamesAnother) {
  // Catalogued when syslinux stood alone and was SYSLINUX; SYSLINUX came since and took it.
  dir.Write("boot/syslinux", "the lower one");
  dir.Write("boot/SYSLINUX", "the upper one");
  dir.Write("My Boot Files/menu.cfg", "menu");
  const std::string lower = "D:\\BOOT\\" + WithRealName("SYSLINUX", "syslinux");
  EXPECT_EQ(ReadWhole("D:\\BOOT\\SYSLINUX"), "the upper one");
  EXPECT_EQ(ReadWhole(lower), "the lower one");
  EXPECT_TRUE(FileExists(lower));
  // A directory carries its real name too, and the path goes on below it.
  const std::string menu = "D:\\" + WithRealName(DosNameFor("My Boot Files"), "My Boot Files") + "\\MENU.CFG";
  EXPECT_EQ(ReadWhole(menu), "menu");
  int code = 0;
  EXPECT_EQ(HostPathOf(lower, code), Host("boot/syslinux"));
  EXPECT_EQ(code, 0);

  // Kill erases the one the real name names.
  EraseNamedFile(lower);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "boot/syslinux"));
  EXPECT_TRUE(std::filesystem::exists(dir / "boot/SYSLINUX"));
  // Gone under its real name, it is gone: the DOS name's other holder is never taken for it.
  EXPECT_FALSE(FileExists(lower));
  EXPECT_EQ(ReadWhole(lower), "(not found)");
  EraseNamedFile(lower);
  EXPECT_EQ(IoResult(), kPathNotFound);
  DiscardIoResult();
  EXPECT_TRUE(std::filesystem::exists(dir / "boot/SYSLINUX"));
}

TEST_F(RealNamePathTest, ARealNameNeverLeadsOutOfItsDirectory) {
  dir.Write("inner/secret.txt", "secret");
  dir.Write("other/x", "x");
  for (const std::string& real : {std::string(".."), std::string("."), std::string("../inner/secret.txt"),
                                 std::string("inner/secret.txt"), std::string("secret.txt\0x", 12)}) {
    const std::string name = "D:\\OTHER\\" + WithRealName("X", real);
    EXPECT_FALSE(FileExists(name)) << real;
    EXPECT_EQ(ReadWhole(name), "(not found)") << real;
    int code = 0;
    HostPathOf(name, code);
    EXPECT_EQ(code, kPathNotFound) << real;
  }
}
