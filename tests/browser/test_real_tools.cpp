// <SPACE> and vieW with the real Linux tools that stand in for the DOS utilities (unzip and
// lha, installed by the test set-up) on archives whose member names are hostile: every member
// reaches the tool as itself, what leads out of the scratch directory is never shown nor
// erased, and the scratch directory and everything around it end as they were.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/external_tools.h"
#include "platform/run/run_command.h"
#include "tools_fixture.h"

namespace {

namespace fs = std::filesystem;

void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

uint16_t Crc16(const std::string& data) {
  uint16_t crc = 0;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

struct Stored {
  std::string name;
  std::string data;
};

// A ZIP of stored members, checksums right, so unzip extracts them.
std::string Zip(const std::vector<Stored>& members) {
  std::string out, central;
  for (const Stored& m : members) {
    const uint32_t offset = static_cast<uint32_t>(out.size());
    std::string common;
    Put16(common, 10);  // version needed
    Put16(common, 0);   // flags
    Put16(common, 0);   // stored
    Put16(common, 0x6000);  // 12:00
    Put16(common, 0x1C6F);  // 1994-03-15
    Put32(common, Crc32(m.data));
    Put32(common, static_cast<uint32_t>(m.data.size()));
    Put32(common, static_cast<uint32_t>(m.data.size()));
    Put16(common, static_cast<uint32_t>(m.name.size()));
    Put16(common, 0);
    out += "PK\x03\x04" + common + m.name + m.data;
    central += "PK\x01\x02";
    Put16(central, 20);
    central += common;
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, 0);
    Put32(central, offset);
    central += m.name;
  }
  const uint32_t at = static_cast<uint32_t>(out.size());
  out += central + "PK\x05\x06";
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(members.size()));
  Put16(out, static_cast<uint32_t>(members.size()));
  Put32(out, static_cast<uint32_t>(central.size()));
  Put32(out, at);
  Put16(out, 0);
  return out;
}

// An LZH of level-0 stored (-lh0-) members and its end byte, checksums right.
std::string Lzh(const std::vector<Stored>& members) {
  std::string out;
  for (const Stored& m : members) {
    std::string body = "-lh0-";
    Put32(body, static_cast<uint32_t>(m.data.size()));
    Put32(body, static_cast<uint32_t>(m.data.size()));
    Put16(body, 0x6000);
    Put16(body, 0x1C6F);
    body += '\x20';
    body += '\x00';
    body += static_cast<char>(m.name.size());
    body += m.name;
    Put16(body, Crc16(m.data));
    uint8_t sum = 0;
    for (unsigned char byte : body) sum = static_cast<uint8_t>(sum + byte);
    out += static_cast<char>(body.size());
    out += static_cast<char>(sum);
    out += body + m.data;
  }
  return out + '\0';
}

class RealToolsTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    fs::remove(dir_ / "bin/pkunzip");  // the real tools stand in for the DOS utilities now
    for (const char* tool : {"unzip", "lha"}) {
      const std::string found = "/usr/bin/" + std::string(tool);
      if (!fs::exists(found)) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
      fs::create_symlink(found, dir_ / "bin" / tool);
    }
    dir_.Write("disk/DOCS/EVIL.ZIP", Zip({{"README.TXT", "plain\n"},
                                         {"-dX", "an option, once\n"},
                                         {"a;b $(x)", "metacharacters\n"},
                                         {"`id`", "backticks\n"},
                                         {"sub/in.txt", "in a folder\n"},
                                         {"../CANARY", "not the canary\n"}}));
    dir_.Write("disk/DOCS/OLD.LZH", Lzh({{"READ.ME", "from an lzh\n"}, {"-x", "dash\n"}}));
    before_ = Tree();
  }

  // What the viewer was shown: the text after the file name of each view line.
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    const std::string log = Log();
    for (size_t at = log.find("view|"); at != std::string::npos; at = log.find("view|", at + 1)) {
      const size_t bar = log.find('|', at + 5);
      shown.push_back(log.substr(bar + 1, log.find('\n', bar) - bar - 1));
    }
    return shown;
  }
};

TEST_F(RealToolsTest, UnzipAndLhaExtractExactlyTheMemberNamed) {
  const struct {
    const char* name;
    const char* shown;  // what the viewer showed; nullptr: no viewer (a name leading out)
  } cases[] = {
      {"A:\\DOCS\\EVIL.ZIP\\README.TXT", "plain"},
      {"A:\\DOCS\\EVIL.ZIP\\-dX", "an option, once"},
      {"A:\\DOCS\\EVIL.ZIP\\a;b $(x)", "metacharacters"},
      {"A:\\DOCS\\EVIL.ZIP\\`id`", "backticks"},
      {"A:\\DOCS\\EVIL.ZIP\\sub/in.txt", "in a folder"},
      {"A:\\DOCS\\EVIL.ZIP\\../CANARY", nullptr},
      {"A:\\DOCS\\OLD.LZH\\READ.ME", "from an lzh"},  // lha makes read.me of it
      {"A:\\DOCS\\OLD.LZH\\-x", "dash"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("log.txt", "");
    if (!c.shown) Press({keys::kEnter, keys::kEnter});  // the file error and the advice
    ViewEntry(c.name);
    EXPECT_EQ(Shown(), c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
    EXPECT_EQ(Tree(), before_);
    EXPECT_EQ(Keys().Remaining(), 0u);
  }
}

TEST_F(RealToolsTest, VieWListsAZipWithUnzip) {
  ListArchive("A:\\DOCS\\EVIL.ZIP", false);
  const std::string log = Log();
  for (const char* member : {"README.TXT", "-dX", "a;b $(x)", "sub/in.txt"})
    EXPECT_NE(log.find(member), std::string::npos) << member << " in the listing\n" << log;
  EXPECT_EQ(Tree(), before_);
}

}  // namespace
