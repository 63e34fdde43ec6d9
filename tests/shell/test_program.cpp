// The program's entry: refused options and the informational options end the run before the
// screen or the settings are touched.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/run/settings.h"
#include "shell/program.h"
#include "support/catalog_file_fixture.h"
#include "support/harness.h"

namespace {

int RunWith(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return RunDorvane(static_cast<int>(args.size()), argv.data());
}

TEST(RunDorvane, OptionsThatEndTheRunEarlyLeaveTheScreenAlone) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string output;  // a text the output line(s) hold
    bool onStderr;
  };
  const std::vector<Case> cases = {
      {{"dorvane", "--bogus"}, 2, "--bogus", true},
      {{"dorvane", "--heap", "lots"}, 2, "", true},
      {{"dorvane", "mycat.cat", "--drive"}, 2, "", true},
      {{"dorvane", "--version"}, 0, "5.7.4", false},
      {{"dorvane", "--help"}, 0, "--keys", false},
  };
  for (const auto& c : cases) {
    FreshPlatform();
    TheScreen().WriteString(1, 1, "untouched", 0x1E);
    const std::string before = TheScreen().DumpUtf8();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = RunWith(c.args);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    std::string shown = c.args[1];
    EXPECT_EQ(code, c.code) << shown;
    const std::string& stream = c.onStderr ? err : out;
    EXPECT_NE(stream.find(c.output), std::string::npos) << shown << ": " << stream;
    EXPECT_FALSE(stream.empty()) << shown;
    if (c.onStderr) {
      EXPECT_TRUE(out.empty()) << shown;
      EXPECT_EQ(err.find('\n'), err.size() - 1) << shown << ": one line";
    }
    EXPECT_EQ(TheScreen().DumpUtf8(), before) << shown;
    EXPECT_EQ(ScreenAttr(1, 1), 0x1E) << shown;
    EXPECT_EQ(settings.catalogFile, "DVLOG.CAT") << shown;
  }
}

TEST(RunDorvane, NamesLongerThanEightyCharactersOnTheCommandLineAreUsedWhole) {
  // A catalogue and a definitions file named by paths longer than the 80 characters a DOS
  // name held: the Read at start, the Write and Write-defaults use the whole names, and the
  // files named by their first 80 characters stay as they were.
  TempDir work;
  const std::string dirs = std::string(30, 'D') + "/" + std::string(30, 'E');
  const std::string catalogue = dirs + "/CATALOGUEOFALLMYDISKS.CAT";
  const std::string definitions = dirs + "/MYOWNDEFINITIONS.DEF";
  ASSERT_GT(definitions.size(), 80u);
  work.Write(catalogue, kNineLines);
  for (const std::string& name : {catalogue, definitions}) work.Write(name.substr(0, 80), "precious\r\n");
  // Title; Read Catalog: Enter; Write, Enter; Set-defaults, Write-defaults, Esc; Esc, Yes.
  work.Write("keys", "0x3920\n0x1C0D\ntext:W\n0x1C0D\ntext:S\ntext:W\n0x011B\n0x011B\ntext:Y\n");
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(60);
    if (chdir(work.Path().c_str()) != 0) _exit(98);
    std::vector<std::string> args = {"dorvane", catalogue, definitions, "--keys", "keys"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    _exit(RunDorvane(static_cast<int>(args.size()), argv.data()));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(work.Read(catalogue), kNineLines) << "read and written back under the whole name";
  EXPECT_EQ(work.Read(catalogue.substr(0, catalogue.size() - 3) + "BAK"), kNineLines);
  for (const std::string& name : {catalogue, definitions}) EXPECT_EQ(work.Read(name.substr(0, 80)), "precious\r\n");
  const std::string written = work.Read(definitions);
  EXPECT_EQ(written.substr(0, written.find("\r\n")), "DVLOG.CAT") << "a name the line cannot hold";
}

}  // namespace
