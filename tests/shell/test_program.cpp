// The program's entry: refused options and the informational options end the run before the
// screen or the settings are touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run/settings.h"
#include "shell/program.h"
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

}  // namespace
