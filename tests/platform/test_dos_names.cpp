// DOS names of host names: 8.3 names upper-cased, everything else a stable alias.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>

#include "platform/files/dir_search.h"
#include "platform/files/dos_names.h"
#include "support/harness.h"

namespace {

// The DOS names a directory of these host names reports, by host name (the rule worked through
// one name at a time, so what is faster is checked against it).
std::map<std::string, std::string> NamesOf(std::vector<std::string> hosts) {
  DirectoryNames table;
  for (auto& h : hosts) table.entries.push_back({h, ""});
  AssignDosNamesInOrder(table);
  std::map<std::string, std::string> out;
  for (auto& e : table.entries) out[e.host] = e.dos;
  return out;
}

bool NoControlCharacters(const std::string& s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// True when name has the shape: "#" matches one hex digit, every other character itself.
bool MatchesShape(const std::string& shape, const std::string& name) {
  if (shape.size() != name.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    bool hex = (name[i] >= '0' && name[i] <= '9') || (name[i] >= 'A' && name[i] <= 'F');
    if (shape[i] == '#' ? !hex : shape[i] != name[i]) return false;
  }
  return true;
}

}  // namespace

TEST(DosNames, HostNamesAsDosReportsThem) {
  const struct {
    std::string host;
    std::string shape;  // the DOS name; "#" stands for one hex digit of the hash
  } cases[] = {
      {"README.TXT", "README.TXT"},
      {"readme.txt", "README.TXT"},
      {"Makefile", "MAKEFILE"},
      {"a.b", "A.B"},
      {"X~1.$$$", "X~1.$$$"},
      {"LongFileName.txt", "LO####~1.TXT"},
      {"my file.txt", "MY####~1.TXT"},
      {"a+b.txt", "A_####~1.TXT"},
      {"caf\xC3\xA3.txt", "CA####~1.TXT"},  // ã: no character of code page 437
      {".bashrc", "BA####~1"},
      {"page.html", "PA####~1.HTM"},
      {"a.b.c", "AB####~1.C"},
      {"tab\there", "TA####~1"},
      {"\x01\x02", "__####~1"},
      {"...", "####~1"},
      {"name.", "NA####~1"},
      {"\xFF\xFE.t\xC3", "__####~1.T_"},
  };
  for (const auto& c : cases) {
    const std::string dos = DosNameFor(c.host);
    EXPECT_TRUE(MatchesShape(c.shape, dos)) << c.host << " -> " << dos;
    EXPECT_TRUE(IsDosName(dos)) << c.host << " -> " << dos;
    EXPECT_TRUE(NoControlCharacters(dos)) << c.host;
  }
}

TEST(DosNames, NamesOfCodePage437CharactersAreTheirOwnDosNames) {
  // A name made only of characters the code page has, valid 8.3 once upper-cased with its case
  // table, is that name in CP437; any other character, or a name too long, makes an alias.
  const struct {
    std::string host;
    std::string dos;  // "" for an alias
  } cases[] = {
      {"\xC3\x84RGER.TXT", "\x8ERGER.TXT"},             // ÄRGER.TXT
      {"\xC3\xA4rger.txt", "\x8ERGER.TXT"},             // ärger.txt
      {"R\xC3\x89SUM\xC3\x89.TXT", "R\x90SUM\x90.TXT"},  // RÉSUMÉ.TXT
      {"r\xC3\xA9sum\xC3\xA9.txt", "R\x90SUM\x90.TXT"},  // résumé.txt
      {"\xC3\xA2me.txt", "\x83ME.TXT"},                 // â has no capital in the code page
      {"\xC3\xB1\xC3\xA7.\xC3\xBC", "\xA5\x80.\x9A"},     // ñç.ü
      {"r\xC3\xA9sum\xC3\xA9 long.txt", ""},           // too long for 8.3
      {"\xC3\xA6r\xC3\xB8.txt", ""},                    // ø: no character of the code page
      {"\xE2\x8C\x82.txt", ""},                         // ⌂ stands for the byte 0x7F
      {"\xE2\x98\xBA.txt", ""},                         // ☺ stands for the byte 0x01
      {"e\xCC\x81.txt", ""},                            // é as e and a combining accent
      {"\xC1\x81.txt", ""},                             // an overlong form of A
      {"\xC4RGER.TXT", ""},                              // Ä in Latin-1: no UTF-8
      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", ""},                // 日本
  };
  for (const auto& c : cases) {
    const std::string dos = DosNameFor(c.host);
    if (c.dos.empty()) {
      EXPECT_EQ(dos, DosAliasFor(c.host, 1)) << c.host;
    } else {
      EXPECT_EQ(dos, c.dos) << c.host;
    }
    EXPECT_TRUE(IsDosName(dos)) << c.host << " -> " << dos;
  }
  // Twins of one name in the code page share it as ASCII twins do: the name already in DOS form
  // keeps it, else the first in byte order takes it.
  auto names = NamesOf({"\xC3\xA4rger.txt", "\xC3\x84RGER.TXT", "\xC3\x84rger.txt"});
  EXPECT_EQ(names["\xC3\x84RGER.TXT"], "\x8ERGER.TXT");
  EXPECT_EQ(names["\xC3\x84rger.txt"], DosAliasFor("\xC3\x84rger.txt", 1));
  EXPECT_EQ(names["\xC3\xA4rger.txt"], DosAliasFor("\xC3\xA4rger.txt", 1));
  names = NamesOf({"\xC3\xA4rger.txt", "\xC3\x84rger.txt"});
  EXPECT_EQ(names["\xC3\x84rger.txt"], "\x8ERGER.TXT");
  EXPECT_EQ(names["\xC3\xA4rger.txt"], DosAliasFor("\xC3\xA4rger.txt", 1));
}

TEST(DosNames, ValidNamesAsWritten) {
  const struct {
    std::string name;
    bool valid;
  } cases[] = {
      {"A", true},         {"ABCDEFGH.TXT", true}, {"ABCDEFGHI", false}, {"A.TEXT", false},
      {"readme.txt", false}, {"A B", false},       {"A.", false},        {".A", false},
      {".", false},        {"..", false},          {"A.B.C", false},     {"A+B", false},
      {"!#$%&'()", true},  {"-@^_`{}~.X", true},   {"A\x82.TXT", true},  {"A\x1F", false},
      {"", false},         {"A:B", false},         {"A*", false},        {"A?", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDosName(c.name), c.valid) << c.name;
}

TEST(DosNames, AliasDependsOnTheLongNameAlone) {
  const std::string alone = NamesOf({"LongFileName.txt"})["LongFileName.txt"];
  auto crowded = NamesOf({"LongFileName.txt", "LongFileName2.txt", "LongFile.txt", "another long one.doc",
                          "LongFileName.txt.bak", "README.TXT", "longfilename.TXT"});
  EXPECT_EQ(crowded["LongFileName.txt"], alone);
  EXPECT_EQ(alone, DosAliasFor("LongFileName.txt", 1));
}

TEST(DosNames, TrueCollisionsNumberedTheSameWhateverTheListingOrder) {
  // Two long names whose aliases meet (same letters, extension and hash digits).
  std::map<std::string, std::string> seen;
  std::string first, second;
  for (int i = 0; first.empty(); ++i) {
    std::string name = "collide-" + std::to_string(i) + ".txt";
    auto [it, fresh] = seen.emplace(DosAliasFor(name, 1), name);
    if (!fresh) {
      first = it->second;
      second = name;
    }
  }
  const std::string upperHolder = DosAliasFor("taken-by-name.txt", 1);
  std::vector<std::vector<std::string>> orders = {
      {first, second, "readme.txt", "README.TXT", "Readme.txt", "taken-by-name.txt", upperHolder},
      {upperHolder, "Readme.txt", "README.TXT", second, "taken-by-name.txt", "readme.txt", first},
  };
  std::mt19937 rng(7);
  for (int i = 0; i < 5; ++i) {
    orders.push_back(orders[0]);
    std::shuffle(orders.back().begin(), orders.back().end(), rng);
  }
  const auto expected = NamesOf(orders[0]);
  for (const auto& order : orders) EXPECT_EQ(NamesOf(order), expected);

  const std::string lesser = std::min(first, second), greater = std::max(first, second);
  EXPECT_EQ(expected.at(lesser), DosAliasFor(lesser, 1));
  EXPECT_EQ(expected.at(greater), DosAliasFor(greater, 2));
  // A name already in DOS form keeps it; the lower-case twins give way, in byte order.
  EXPECT_EQ(expected.at("README.TXT"), "README.TXT");
  EXPECT_EQ(expected.at("Readme.txt"), DosAliasFor("Readme.txt", 1));
  EXPECT_EQ(expected.at("readme.txt"), DosAliasFor("readme.txt", 1));
  // An exact 8.3 file that happens to look like an alias pushes the long name to ~2.
  EXPECT_EQ(expected.at(upperHolder), upperHolder);
  EXPECT_EQ(expected.at("taken-by-name.txt"), DosAliasFor("taken-by-name.txt", 2));
}

TEST(DosNames, CaseTwinsWithoutAnUpperCaseOneGoByteOrder) {
  auto names = NamesOf({"readme.txt", "Readme.txt"});
  EXPECT_EQ(names["Readme.txt"], "README.TXT");
  EXPECT_EQ(names["readme.txt"], DosAliasFor("readme.txt", 1));
}

TEST(DosNames, AliasesStayEightCharactersWithLargeCollisionNumbers) {
  for (int n : {1, 9, 10, 99, 100, 9999, 123456}) {
    const std::string alias = DosAliasFor("some long name.text", n);
    EXPECT_TRUE(IsDosName(alias)) << n << " " << alias;
    EXPECT_NE(alias.find("~" + std::to_string(n)), std::string::npos) << alias;
  }
}

TEST(DosNames, WildcardMatchAsFindFirstDoes) {
  const struct {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README", true},     {"*.*", "A.TXT", true},     {"*", "README", true},
      {"*", "A.TXT", false},       {"AB?", "AB", true},        {"AB?", "ABC", true},
      {"AB?", "ABCD", false},      {"*.TXT", "a.txt", true},   {"A*.T?T", "ABC.TXT", true},
      {"?.*", "AB.C", false},      {"*.*", ".", true},         {"*.*", "..", true},
      {"A*.*", "..", false},       {"????????.???", "X", true}, {"*.T*", "A.TOO", true},
      {"*.T*", "A", false},        {"A*B.*", "AXYZ.Q", true},  {"", "A", false},
      {"README.TXT", "README.TXT", true}, {"READ", "README", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DosWildcardMatch(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

namespace {

// A real directory of these host names.
struct HostDirectory {
  explicit HostDirectory(const std::vector<std::string>& hosts) {
    for (const std::string& h : hosts) dir.Write(h, "");
    fd = open(dir.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  ~HostDirectory() { close(fd); }
  TempDir dir;
  int fd = -1;
};

}  // namespace

TEST(DosNames, OneEntryIsNamedAsTheWholeDirectoryNamesIt) {
  // Aliases that meet (true collisions), case twins with and without their upper-case form,
  // 8.3 names that look like aliases, hidden and non-ASCII names.
  std::vector<std::string> hosts = {"readme.txt", "Readme.txt", "README.TXT", "notes.doc", "Notes.doc",
                                    "sub", "SUB", "Sub", "mixedcase", ".hidden", "caf\xC3\xA9.txt",
                                    "EXACT.TXT", "abcdefgh.ijk", "Abcdefgh.ijk", "\xC3\xA4rger.txt",
                                    "\xC3\x84rger.txt", "r\xC3\xA9sum\xC3\xA9", "R\xC3\x89SUM\xC3\x89",
                                    "\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\xA9"};
  for (int i = 0; i < 1500; ++i) hosts.push_back("collide-" + std::to_string(i) + ".txt");
  for (int i = 0; i < 40; ++i) hosts.push_back(DosAliasFor("collide-" + std::to_string(i * 7) + ".txt", 1 + i % 3));
  for (int i = 0; i < 40; ++i) {
    std::string lower = DosAliasFor("collide-" + std::to_string(i * 11) + ".txt", 1);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    hosts.push_back(lower);
  }
  // Nine holders of one long name's first aliases push it to ~10, where the basis shortens.
  for (int n = 1; n <= 9; ++n) hosts.push_back(DosAliasFor("pushed far away.txt", n));
  hosts.push_back("pushed far away.txt");
  std::sort(hosts.begin(), hosts.end());
  hosts.erase(std::unique(hosts.begin(), hosts.end()), hosts.end());

  HostDirectory host(hosts);
  const auto whole = NamesOf(hosts);
  // Every name but the plain run of collide-N, of which those whose alias met another's and
  // every 25th.
  size_t collisions = 0, checked = 0;
  for (size_t i = 0; i < hosts.size(); ++i) {
    const std::string& h = hosts[i];
    const bool met = whole.at(h).find("~1") == std::string::npos;
    if (h.rfind("collide-", 0) == 0 && !met && i % 25 != 0) continue;
    ASSERT_EQ(DosNameIn(host.fd, h), whole.at(h)) << h;
    collisions += h.rfind("collide-", 0) == 0 && met;
    ++checked;
  }
  EXPECT_GT(collisions, 5u) << "the directory holds true collisions";
  EXPECT_GT(checked, 100u);
  EXPECT_EQ(whole.at("pushed far away.txt"), DosAliasFor("pushed far away.txt", 10));
  EXPECT_EQ(DosNameIn(host.fd, "not there.txt"), DosNameFor("not there.txt"));
}

TEST(DosNames, NamesGivenAtOnceAreTheNamesGivenOneByOneInByteOrder) {
  std::mt19937 random(5);
  // Small alphabets, so that names clash in every way: case twins, names in DOS form that look
  // like aliases, aliases that meet, and a name pushed past nine collisions.
  const std::vector<std::string> pieces = {"a", "A", "b", "B", "~1", "~2", ".txt", ".TXT", " ", "\xC3\xA9", ".",
                                           "\xC3\x89", "\xC3\xA3"};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> hosts;
    const int count = 1 + static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      std::string h;
      for (int k = 1 + static_cast<int>(random() % 4); k > 0; --k) h += pieces[random() % pieces.size()];
      if (random() % 5 == 0) h = DosAliasFor("collide-" + std::to_string(random() % 40) + ".txt", 1 + random() % 3);
      if (random() % 7 == 0) h = "collide-" + std::to_string(random() % 40) + ".txt";
      hosts.push_back(h);
    }
    if (round % 50 == 0)
      for (int n = 1; n <= 9; ++n) hosts.push_back(DosAliasFor("pushed far away.txt", n));
    if (round % 50 == 0) hosts.push_back("pushed far away.txt");
    std::sort(hosts.begin(), hosts.end());
    hosts.erase(std::unique(hosts.begin(), hosts.end()), hosts.end());
    std::shuffle(hosts.begin(), hosts.end(), random);
    DirectoryNames fast, slow;
    for (const std::string& h : hosts) {
      fast.entries.push_back({h, ""});
      slow.entries.push_back({h, ""});
    }
    AssignDosNames(fast);
    AssignDosNamesInOrder(slow);
    for (size_t i = 0; i < hosts.size(); ++i) ASSERT_EQ(fast.entries[i].dos, slow.entries[i].dos) << hosts[i];
  }
}
