// The command lines of the viewer and the archive utilities as argument vectors, the parts of
// a file name on a disk, and the status texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/tool_commands.h"
#include "platform/run/settings.h"
#include "support/harness.h"

namespace {

// "PROGRAM|word|word" with a * after each word marked as a DOS path.
std::string Shown(const ToolCommand& command) {
  std::string out = command.line.program;
  for (size_t i = 0; i < command.line.args.size(); ++i) {
    out += "|" + command.line.args[i];
    if (i < command.dosPaths.size() && command.dosPaths[i]) out += "*";
  }
  if (!command.line.outputFile.empty()) out += " >" + command.line.outputFile;
  return out;
}

class ToolCommands : public ::testing::Test {
 protected:
  void SetUp() override { FreshPlatform(); }
};

TEST_F(ToolCommands, ThePartsOfAFileName) {
  const struct {
    const char* name;
    const char* file;
    const char* directory;
    const char* extension;
  } cases[] = {
      {"A:\\DOCS\\PACK.ZIP\\READ.ME", "READ.ME", "A:\\DOCS\\PACK.ZIP", "ME"},
      {"A:\\PACK.ZIP", "PACK.ZIP", "A:\\", "ZIP"},
      {"A:PACK.ZIP", "PACK.ZIP", "A:", "ZIP"},
      {"A:\\DOCS\\OLD.TAR.ZOO", "OLD.TAR.ZOO", "A:\\DOCS", "ZOO"},
      {"A:\\DOCS\\MAKEFILE", "MAKEFILE", "A:\\DOCS", ""},
      {"A:\\V1.0\\README", "README", "A:\\V1.0", ""},  // a dot of the directory is not the file's
      {"A:\\DOCS\\PACK.ZIP\\docs/guide.t", "docs/guide.t", "A:\\DOCS\\PACK.ZIP", "t"},
      {"READ.ME", "READ.ME", "", "ME"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNamePart(c.name), c.file) << c.name;
    EXPECT_EQ(DirectoryPart(c.name), c.directory) << c.name;
    EXPECT_EQ(ExtensionOfFile(c.name), c.extension) << c.name;
  }
  EXPECT_TRUE(HoldsArchiveExtension("A:\\DOCS\\PACK.ZIP\\READ.ME"));
  EXPECT_TRUE(HoldsArchiveExtension("OLD.ZOO"));
  EXPECT_FALSE(HoldsArchiveExtension("pack.zip")) << "capitals, as DOS names are";
  EXPECT_FALSE(HoldsArchiveExtension("ZIPPED.TXT"));
}

TEST_F(ToolCommands, OnlyAPlainMemberIsErasedAndOnlyOneInsideIsShown) {
  for (const char* plain : {"READ.ME", "-dX", "a b", "$(touch X)", "`id`", "x;y", "...", ".profile"})
    EXPECT_TRUE(IsPlainMemberName(plain)) << plain;
  for (const char* not_plain : {"", ".", "..", "../X", "..\\X", "docs/guide.t", "/etc/passwd", "C:X", "\\X"})
    EXPECT_FALSE(IsPlainMemberName(not_plain)) << not_plain;
  // Shown from the scratch directory: what lies inside it, in a folder at most.
  for (const char* inside : {"READ.ME", "docs/guide.t", "a\\b", "...", "..x", "x..", "./x"})
    EXPECT_TRUE(MemberStaysInside(inside)) << inside;
  for (const char* outside : {"", "..", "../X", "a/../../X", "a/..", "..\\X", "/etc/passwd", "\\X", "C:X"})
    EXPECT_FALSE(MemberStaysInside(outside)) << outside;
}

// Every archive extension that the archive's name holds runs its utility, in the table's order,
// with the archive as a DOS path and the member as it stands.
TEST_F(ToolCommands, ExtractionCommands) {
  const struct {
    const char* archive;
    std::vector<std::string> commands;
  } cases[] = {
      {"A:\\DOCS\\PACK.ZIP", {"PKUNZIP.EXE|A:\\DOCS\\PACK.ZIP*|READ.ME"}},
      {"A:\\OLD.ARC", {"ARCE.COM|A:\\OLD.ARC*|READ.ME"}},
      {"A:\\OLD.LZH", {"LHARC.EXE|x|A:\\OLD.LZH*|READ.ME"}},
      {"A:\\OLD.ZOO", {"ZOO.EXE|x|A:\\OLD.ZOO*|READ.ME"}},
      {"A:\\OLD.ARJ", {"ARJ.EXE|x|A:\\OLD.ARJ*|READ.ME"}},
      {"A:\\OLD.PAK", {"PAK.EXE|e|A:\\OLD.PAK*|READ.ME"}},
      {"A:\\X.ZIP\\Y.ARC", {"ARCE.COM|A:\\X.ZIP\\Y.ARC*|READ.ME", "PKUNZIP.EXE|A:\\X.ZIP\\Y.ARC*|READ.ME"}},
      {"A:\\DOCS", {}},  // the archive file itself: nothing to extract
  };
  for (const auto& c : cases) {
    std::vector<std::string> shown;
    for (const ToolCommand& command : ExtractCommands(c.archive, "READ.ME")) shown.push_back(Shown(command));
    EXPECT_EQ(shown, c.commands) << c.archive;
  }
  // A setting may hold a path and its own option words.
  settings.zipPath = "C:\\UTIL\\PKUNZIP.EXE  -o";
  ASSERT_EQ(ExtractCommands("A:\\P.ZIP", "-x").size(), 1u);
  EXPECT_EQ(Shown(ExtractCommands("A:\\P.ZIP", "-x")[0]), "C:\\UTIL\\PKUNZIP.EXE|-o|A:\\P.ZIP*|-x");
  EXPECT_EQ(Shown(ViewerCommand("READ.ME", false)), "DVLIST.EXE|READ.ME");
  EXPECT_EQ(Shown(ViewerCommand("A:\\DOCS\\READ.ME", true)), "DVLIST.EXE|A:\\DOCS\\READ.ME*");
  EXPECT_EQ(Shown(UtilityCommand("")), "");
}

TEST_F(ToolCommands, ListCommandsByExtension) {
  const struct {
    const char* name;
    bool floppy;
    const char* command;  // "" when the extension is none of the archives'
  } cases[] = {
      {"A:\\PACK.ZIP", true, "PKUNZIP.EXE|-V|A:\\PACK.ZIP* >DVTVIEW.TXT"},
      {"C:\\DOCS\\OLD.ZOO", false, "ZOO.EXE|-l|C:\\DOCS\\OLD.ZOO* >DVTVIEW.TXT"},
      {"B:\\OLD.ZOO", true, "ZOO.EXE|v|B:\\OLD.ZOO* >DVTVIEW.TXT"},
      {"C:\\OLD.ARC", false, "ARCE.COM|-v|C:\\OLD.ARC* >DVTVIEW.TXT"},
      {"C:\\OLD.LZH", false, "LHARC.EXE|l|C:\\OLD.LZH* >DVTVIEW.TXT"},
      {"C:\\OLD.ARJ", true, "ARJ.EXE|l|C:\\OLD.ARJ* >DVTVIEW.TXT"},
      {"C:\\OLD.PAK", false, "PAK.EXE|v|C:\\OLD.PAK* >DVTVIEW.TXT"},
      {"C:\\PACK.ZIP.BAK", false, ""},
      {"C:\\pack.zip", false, ""},  // compared exactly, in capitals
      {"C:\\PACK.ZIP\\READ.ME", false, ""},
  };
  for (const auto& c : cases) {
    ToolCommand command;
    EXPECT_EQ(ListCommand(c.name, c.floppy, command), *c.command != '\0') << c.name;
    if (*c.command) {
      EXPECT_EQ(Shown(command), c.command) << c.name;
    }
  }
}

TEST_F(ToolCommands, StatusTexts) {
  const struct {
    int status;
    const char* text;
  } cases[] = {
      {-1, "Insufficient memory to store free list."},
      {-2, "  DOS setblock error before EXEC call  "},
      {-3, "  DOS setblock error after EXEC call   "},
      {-4, "Insufficient memory to run DOS command."},
      {8, "Insufficient memory to run DOS shell.  "},
      {2, "2"},
      {11, "11"},
      {-6, "-6"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunStatusText(c.status), c.text) << c.status;
}

}  // namespace
