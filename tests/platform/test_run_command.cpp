#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/drives/drives.h"
#include "platform/run/run_command.h"
#include "support/harness.h"
#include "support/programs_fixture.h"

TEST_F(ProgramsTest, EachArgumentStaysOneWordAndIsNeverInterpreted) {
  Script("bin/showargs", "for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done");
  CommandLine command;
  command.program = "showargs";
  command.args = {"two words", "a;touch INJECTED", "\"quoted\" 'single'", "$(touch INJECTED2)", "`touch INJECTED3`",
                  "*", "|", ">x"};
  command.outputFile = "ARGS.TXT";
  EXPECT_EQ(RunCommand(command), 0);
  EXPECT_EQ(dir_.Read("work/ARGS.TXT"),
            "<two words>\n<a;touch INJECTED>\n<\"quoted\" 'single'>\n<$(touch INJECTED2)>\n<`touch INJECTED3`>\n"
            "<*>\n<|>\n<>x>\n");
  for (const char* name : {"INJECTED", "INJECTED2", "INJECTED3", "x"})
    EXPECT_FALSE(std::filesystem::exists(dir_ / "work" / name)) << name;
}

TEST_F(ProgramsTest, StatusCodes) {
  Script("bin/fails", "exit 3");
  dir_.Write("bin/notexec", "#!/bin/sh\nexit 0\n");
  EXPECT_EQ(RunCommand({"fails", {}, ""}), 0) << "the program's own exit code is not looked at";
  EXPECT_EQ(RunCommand({"NOSUCH.EXE", {}, ""}), 2);
  EXPECT_EQ(RunCommand({"notexec", {}, ""}), 2) << "a file that cannot be run is not a program";
  EXPECT_EQ(RunCommand({"", {}, ""}), 2);
  EXPECT_EQ(RunCommand({(dir_ / "bin" / "missing").string(), {}, ""}), 2);
  EXPECT_EQ(RunCommand({"fails", {}, "C:\\NODIR\\OUT.TXT"}), 3) << "output into a missing directory";
}

TEST_F(ProgramsTest, ProgramFoundInCurrentDirectoryFirstWithoutRegardToCase) {
  Script("work/dvconv.exe", "echo current >> " + LogPath());
  Script("bin/DVCONV.EXE", "echo path >> " + LogPath());
  Script("bin/tool", "echo tool >> " + LogPath());
  EXPECT_EQ(RunCommand({"DVCONV.EXE", {}, ""}), 0);
  EXPECT_EQ(RunCommand({"Tool.Exe", {}, ""}), 0) << "the extension of a DOS program may be missing on Linux";
  EXPECT_EQ(Log(), "current\ntool\n");
  EXPECT_EQ(FindProgram("dvconv.EXE"), (dir_ / "work" / "dvconv.exe").string());
  EXPECT_EQ(FindProgram("TOOL"), (dir_ / "bin" / "tool").string());
  EXPECT_EQ(FindProgram("absent"), "");
}

// The current directory is searched first only for a program named by its DOS name with its
// extension: a folder about to be catalogued that holds programs named as the Linux stand-ins,
// the pager or the shell never has them run; they come from PATH.
TEST_F(ProgramsTest, OnlyADosProgramNameIsLookedForInTheCurrentDirectory) {
  for (const char* name : {"less", "unzip", "lha", "mypager", "fakeshell", "dvlist", "tool", "pkunzip"}) {
    Script(std::string("work/") + name, "echo planted " + std::string(name) + " >> " + LogPath());
    Script(std::string("bin/") + name, "echo path " + std::string(name) + " >> " + LogPath());
  }
  const struct {
    const char* program;
    const char* log;
  } cases[] = {
      {"DVLIST.EXE", "path dvlist\n"},  // only DVLIST.EXE itself would be taken here
      {"NOSUCH.EXE", ""},
      {"TOOL", "path tool\n"},  // no DOS program name: PATH only
      {"tool", "path tool\n"},
      {"PKUNZIP.EXE", "path pkunzip\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    dir_.Write("log.txt", "");
    RunCommand({c.program, {}, ""});
    EXPECT_EQ(Log(), c.log);
  }
  // The stand-ins: with no DVLIST or PKUNZIP anywhere, the pager and unzip of PATH.
  std::filesystem::remove(dir_ / "bin" / "dvlist");
  std::filesystem::remove(dir_ / "bin" / "pkunzip");
  std::filesystem::remove(dir_ / "work" / "dvlist");
  std::filesystem::remove(dir_ / "work" / "pkunzip");
  const struct {
    const char* program;
    const char* pager;  // PAGER, or nullptr
    const char* log;
  } standIns[] = {
      {"DVLIST.EXE", nullptr, "path less\n"},
      {"DVLIST.EXE", "mypager", "path mypager\n"},
      {"PKUNZIP.EXE", nullptr, "path unzip\n"},
      {"LHARC.EXE", nullptr, "path lha\n"},
  };
  for (const auto& c : standIns) {
    SCOPED_TRACE(std::string(c.program) + (c.pager ? c.pager : ""));
    dir_.Write("log.txt", "");
    if (c.pager) setenv("PAGER", c.pager, 1);
    else unsetenv("PAGER");
    EXPECT_EQ(RunCommand({c.program, {"x"}, ""}), 0);
    EXPECT_EQ(Log(), c.log);
  }
  unsetenv("PAGER");
  dir_.Write("log.txt", "");
  setenv("COMSPEC", "fakeshell", 1);
  EXPECT_EQ(RunInteractiveShell("[Dorvane] "), 0);
  EXPECT_EQ(Log(), "path fakeshell\n");
  // A DOS program name is found in the current directory first, as DOS found it.
  Script("work/DVLIST.EXE", "echo planted DVLIST.EXE >> " + LogPath());
  dir_.Write("log.txt", "");
  EXPECT_EQ(RunCommand({"dvlist.exe", {}, ""}), 0);
  EXPECT_EQ(Log(), "planted DVLIST.EXE\n");
}

TEST_F(ProgramsTest, ProgramAndArgumentsGivenAsDosPaths) {
  Script("utils/view", "printf '%s\\n' \"$1\" >> " + LogPath());
  dir_.Write("docs/readme.txt", "text");
  EXPECT_EQ(RunCommand({"C:\\UTILS\\VIEW", {"C:\\DOCS\\README.TXT"}, ""}), 0);
  EXPECT_EQ(Log(), (dir_ / "docs" / "readme.txt").string() + "\n");
}

TEST_F(ProgramsTest, AHostPathUpperCasedBySetDefaultsStillFindsItsProgram) {
  Script("utils/Tools/view", "echo view >> " + LogPath());
  const std::string root = dir_.Path().string();  // the temporary directory keeps its case
  EXPECT_EQ(RunCommand({root + "/UTILS/TOOLS/VIEW.EXE", {}, ""}), 0);
  EXPECT_EQ(RunCommand({root + "/UTILS/NOPE/VIEW", {}, ""}), 2);
  EXPECT_EQ(Log(), "view\n");
}

TEST_F(ProgramsTest, MissingViewerFallsBackToPager) {
  Script("bin/mypager", "printf '%s|' \"$@\" >> " + LogPath());
  setenv("PAGER", "mypager -R", 1);
  EXPECT_EQ(RunCommand({"DVLIST.EXE", {"NOTES.TXT"}, ""}), 0);
  EXPECT_EQ(Log(), "-R|NOTES.TXT|");
  setenv("PAGER", "notapager", 1);
  EXPECT_EQ(RunCommand({"DVLIST.EXE", {"NOTES.TXT"}, ""}), 2) << "neither the pager nor less is on this PATH";
}

// Names out of an archive reach the stand-in tools as the names they are: never as options, a
// pager's start-up command or unzip patterns.
TEST_F(ProgramsTest, StandInToolsTakeMemberNamesLiterally) {
  for (const char* tool : {"bin/unzip", "bin/less", "bin/nomarch", "bin/lha"})
    Script(tool, "printf '%s|' \"$@\" >> " + LogPath());
  const struct {
    const char* program;
    std::vector<std::string> args;
    const char* words;
  } cases[] = {
      {"PKUNZIP.EXE", {"A.ZIP", "READ.ME"}, "-o|A.ZIP|READ.ME|"},
      {"PKUNZIP.EXE", {"A.ZIP", "-dX"}, "-o|A.ZIP|[-]dX|"},
      {"PKUNZIP.EXE", {"A.ZIP", "-:"}, "-o|A.ZIP|[-]:|"},
      {"PKUNZIP.EXE", {"A.ZIP", "A*B?[1]"}, "-o|A.ZIP|A[*]B[?][[]1]|"},
      {"PKUNZIP.EXE", {"-o", "A.ZIP", "X-Y"}, "-o|-o|A.ZIP|X-Y|"},
      {"PKUNZIP.EXE", {"-V", "A.ZIP"}, "-v|A.ZIP|"},
      {"PKUNZIP.EXE", {"A.ZIP", "DOCS\\READ.ME"}, "-o|A.ZIP|DOCS\\\\READ.ME|"},  // a DOS-made path
      {"ARCE.COM", {"A.ARC", "-p"}, "--|A.ARC|-p|"},
      {"ARCE.COM", {"-v", "A.ARC"}, "-l|--|A.ARC|"},
      {"PAK.EXE", {"e", "A.PAK", "-t"}, "--|A.PAK|-t|"},
      {"LHARC.EXE", {"x", "A.LZH", "READ.ME"}, "x|A.LZH|READ.ME|read.me|"},
      {"LHARC.EXE", {"x", "A.LZH", "Read.Me"}, "x|A.LZH|Read.Me|"},
      {"LHARC.EXE", {"x", "A.LZH", "-X"}, "x|A.LZH|-X|-x|"},
      {"LHARC.EXE", {"l", "A.LZH"}, "l|A.LZH|"},
      {"LHARC.EXE", {"x", "A.LZH", "D\\R.TXT"}, "x|A.LZH|D\\R.TXT|D/R.TXT|d\\r.txt|d/r.txt|"},
      {"DVLIST.EXE", {"READ.ME"}, "READ.ME|"},
      {"DVLIST.EXE", {"-ohacked"}, "./-ohacked|"},
      {"DVLIST.EXE", {"+!id"}, "./+!id|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.words);
    dir_.Write("log.txt", "");
    EXPECT_EQ(RunCommand({c.program, c.args, ""}), 0);
    EXPECT_EQ(Log(), c.words);
  }
}

TEST_F(ProgramsTest, InteractiveShellPromptIsMarked) {
  Script("bin/fakeshell", "printf 'PROMPT=%s\\nPS1=%s\\n' \"$PROMPT\" \"$PS1\" > " + LogPath());
  setenv("COMSPEC", "fakeshell", 1);
  setenv("PROMPT", "$P$G", 1);
  setenv("PS1", "> ", 1);
  EXPECT_EQ(RunInteractiveShell("$P$G[Dorvane] "), 0);
  EXPECT_EQ(Log(), "PROMPT=$P$G[Dorvane] \nPS1=> [Dorvane] \n");

  // Without COMSPEC the user's SHELL runs.
  unsetenv("COMSPEC");
  unsetenv("PROMPT");
  setenv("SHELL", (dir_ / "bin" / "fakeshell").c_str(), 1);
  EXPECT_EQ(RunInteractiveShell("[Dorvane] "), 0);
  EXPECT_NE(Log().find("PROMPT=[Dorvane] \n"), std::string::npos);
}

// Only the arguments the caller marks are DOS paths: a member that merely looks like one ("C:\X"
// out of an archive) reaches the program as it stands, even with the drive mapped.
TEST_F(ProgramsTest, MarkedArgumentsAloneAreDosPaths) {
  Script("bin/showargs", "for a in \"$@\"; do printf '<%s>\\n' \"$a\" >> " + LogPath() + "; done");
  dir_.Write("docs/pack.zip", "zip");
  const std::string host = (dir_ / "docs" / "pack.zip").string();
  const struct {
    std::vector<std::string> args;
    std::vector<bool> marks;
    std::string log;
  } cases[] = {
      {{"C:\\DOCS\\PACK.ZIP", "C:\\DOCS\\PACK.ZIP"}, {true, false}, "<" + host + ">\n<C:\\DOCS\\PACK.ZIP>\n"},
      {{"C:\\DOCS\\PACK.ZIP", "C:\\X"}, {true}, "<" + host + ">\n<C:\\X>\n"},  // one not marked: as given
      {{"Q:\\NOT\\MAPPED"}, {true}, "<Q:\\NOT\\MAPPED>\n"},                     // names no host file
      {{"-V", "C:\\DOCS\\PACK.ZIP"}, {false, true}, "<-V>\n<" + host + ">\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    dir_.Write("log.txt", "");
    EXPECT_EQ(RunCommand({"showargs", c.args, ""}, c.marks), 0);
    EXPECT_EQ(Log(), c.log);
  }
  // The marks follow the caller's words when a stand-in tool puts its own words around them
  // (the member as unzip takes it literally, its "\" doubled).
  Script("bin/unzip", "printf '%s|' \"$@\" > " + LogPath());
  EXPECT_EQ(RunCommand({"PKUNZIP.EXE", {"C:\\DOCS\\PACK.ZIP", "C:\\X"}, ""}, {true, false}), 0);
  EXPECT_EQ(Log(), "-o|" + host + "|C:\\\\X|");
}

TEST_F(ProgramsTest, ArjSwitchesEndBeforeTheArchive) {
  Script("bin/arj", "printf '%s|' \"$@\" > " + LogPath());
  EXPECT_EQ(RunCommand({"ARJ.EXE", {"x", "A.ARJ", "-gSECRET"}, ""}), 0);
  EXPECT_EQ(Log(), "x|--|A.ARJ|-gSECRET|");
  EXPECT_EQ(RunCommand({"ARJ.EXE", {"l", "A.ARJ"}, ""}), 0);
  EXPECT_EQ(Log(), "l|--|A.ARJ|");
}

TEST_F(ProgramsTest, TheEnvironmentAsTheProgramSeesIt) {
  setenv("PROMPT", "$P$G", 1);
  EXPECT_EQ(EnvironmentValue("PROMPT"), "$P$G");
  unsetenv("PROMPT");
  EXPECT_EQ(EnvironmentValue("PROMPT"), "");
  const int64_t before = EnvironmentBytes();
  setenv("DORVANE_TEST_VARIABLE", "12345", 1);
  EXPECT_EQ(EnvironmentBytes(), before + static_cast<int64_t>(std::string("DORVANE_TEST_VARIABLE=12345").size()) + 1);
  unsetenv("DORVANE_TEST_VARIABLE");
}

TEST_F(ProgramsTest, AListingFileIsReplacedWholeAndNeverWrittenThroughALink) {
  Script("bin/lists", "echo listed");
  TempDir elsewhere;
  elsewhere.Write("victim", "KEEP ME\n");
  // A link planted at the listing file's name: the listing replaces the link.
  std::filesystem::create_symlink(elsewhere / "victim", dir_ / "work" / "DVTVIEW.TXT");
  EXPECT_EQ(RunCommand({"lists", {}, "DVTVIEW.TXT"}), 0);
  EXPECT_EQ(elsewhere.Read("victim"), "KEEP ME\n");
  EXPECT_FALSE(std::filesystem::is_symlink(dir_ / "work" / "DVTVIEW.TXT"));
  EXPECT_EQ(dir_.Read("work/DVTVIEW.TXT"), "listed\n");
  // A FIFO there is refused (a write would wait for a reader for ever), and stays.
  std::filesystem::remove(dir_ / "work" / "DVTVIEW.TXT");
  ASSERT_EQ(mkfifo((dir_ / "work" / "DVTVIEW.TXT").c_str(), 0644), 0);
  EXPECT_EQ(RunCommand({"lists", {}, "DVTVIEW.TXT"}), 5);
  EXPECT_TRUE(std::filesystem::is_fifo(dir_ / "work" / "DVTVIEW.TXT"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "work"), {}), 1) << "no scratch file left";
}
