/*
 * Gives the archive tests their inputs and their yardstick. The builders make small ZIP, ARC, LZH
 * and ZOO archives in memory, and WriteBytes puts them on disk. CatalogueArchive and
 * CatalogueArchiveTree then run a reader on such a file through drive D: and copy what it left in
 * the catalogue nodes into plain structures, so the nodes can be freed before the test looks.
 * ExpectAsBsdtarLists holds a tree result against what bsdtar lists for the same file. The drive
 * mapping and the current directory belong to the whole process and are not put back.
 */
#include "archives/archive_fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "catalog/catalog.h"
#include "catalog/real_names.h"
#include "platform/drives/drives.h"
#include "platform/files/dir_search.h"
#include "platform/files/io_result.h"

// Lets a failed comparison print a member readably. The cast makes attr print as a number even
// when it is a byte, and std::dec undoes the std::hex that would otherwise stay on the caller's
// stream.
std::ostream& operator<<(std::ostream& out, const Member& m) {
  return out << "{\"" << m.name << "\", " << m.bytes << ", 0x" << std::hex << m.stamp
             << ", attr 0x" << static_cast<int>(m.attr) << std::dec << "}";
}

// The archive must already lie in dir. The reader gets a volume made by hand and an entry for the
// archive that is not linked into it; listings are then read from the volume's children and the
// mark from the entry's comment.
Outcome CatalogueArchive(const std::filesystem::path& dir, const std::string& hostName,
                         ArchiveReader reader, const std::string& path) {
  MapDrive('D', dir.string());
  ChangeDirectory("D:\\");
  // Whatever result the change of directory left is dropped before the reader starts.
  DiscardIoResult();
  CatalogNode* volume = AllocateNode();
  volume->name.Set("VOLUME:");
  volume->attr = kVolumeAttr;
  volume->diskNumber = 42;
  volume->SetCategory("GAMES");
  CatalogNode* entry = AllocateNode();
  // The archive is opened by the entry's name on D:, so a host name that is no DOS name has to be
  // entered under the DOS name that stands for it.
  entry->name.Set(IsDosName(hostName) ? hostName : DosNameFor(hostName));
  entry->attr = 0x20;

  DataFile archive;
  archive.Assign(entry->Name());
  archive.ResetReadOnly();
  reader(volume, path, entry, archive);

  Outcome out;
  // Members are gathered from every listing, but listingPath, diskNumber and category keep the
  // values of the last one.
  for (CatalogNode* node = volume->child; node != nullptr; node = node->next) {
    out.listed = true;
    out.listingPath = node->CommentText();
    out.diskNumber = node->diskNumber;
    out.category = node->Category();
    for (CatalogNode* m = node->child; m != nullptr; m = m->next) {
      out.members.push_back({m->Name(), m->bytes, m->stamp, m->attr});
      // Added once for each member, so storedNames and members share their indexes. The name is
      // copied, as the node is released below.
      out.storedNames.emplace_back(real_names::Of(m));
    }
  }
  out.mark = entry->CommentText();
  FreeSubtree(volume);
  // The entry was never a child of the volume, so FreeSubtree does not reach it.
  ReleaseNode(entry);
  return out;
}

// Sets the same scene as CatalogueArchive but follows folders down, giving each entry with its
// real path and its DOS path.
TreeOutcome CatalogueArchiveTree(const std::filesystem::path& dir, const std::string& hostName,
                                 ArchiveReader reader, const std::string& path) {
  MapDrive('D', dir.string());
  ChangeDirectory("D:\\");
  DiscardIoResult();
  CatalogNode* volume = AllocateNode();
  volume->name.Set("VOLUME:");
  volume->attr = kVolumeAttr;
  volume->diskNumber = 42;
  volume->SetCategory("GAMES");
  CatalogNode* entry = AllocateNode();
  entry->name.Set(IsDosName(hostName) ? hostName : DosNameFor(hostName));
  entry->attr = 0x20;
  // A fixed date, so a reader that falls back on the archive's own date gives the same result on
  // each run.
  entry->stamp = Stamp(2020, 2, 29, 12, 0, 0);

  DataFile archive;
  archive.Assign(entry->Name());
  archive.ResetReadOnly();
  reader(volume, path, entry, archive);

  TreeOutcome out;
  // Listings hang side by side under the volume, whatever their depth, and each has its path as
  // its comment. The map finds a folder's listing by that path; of two with one path the later is
  // kept.
  std::map<std::string, CatalogNode*> byPath;
  for (CatalogNode* node = volume->child; node != nullptr; node = node->next) {
    out.listings.push_back(node->CommentText());
    byPath[node->CommentText()] = node;
  }
  // A std::function, because the lambda has to call itself by name. From the listing "V:\A.ZIP", a
  // folder DOCS leads to the listing "V:\A.ZIP\DOCS", while real and dos grow from the archive's
  // top.
  std::function<void(const std::string&, const std::string&, const std::string&)> walk =
      [&](const std::string& listingPath, const std::string& real, const std::string& dos) {
        auto found = byPath.find(listingPath);
        // A folder without a listing of its own stays in the result as an entry with nothing below
        // it.
        if (found == byPath.end()) return;
        for (CatalogNode* m = found->second->child; m != nullptr; m = m->next) {
          TreeEntry e;
          e.realName = std::string(real_names::Of(m));
          // An entry without a stored real name goes by its DOS name, so realPath is filled in
          // either way.
          const std::string name = e.realName.empty() ? m->Name() : e.realName;
          e.realPath = real.empty() ? name : real + "/" + name;
          e.dosPath = dos.empty() ? m->Name() : dos + "\\" + m->Name();
          // 0x10 is the directory bit of the DOS attribute byte.
          e.folder = (m->attr & 0x10) != 0;
          e.bytes = m->bytes;
          e.stamp = m->stamp;
          e.attr = m->attr;
          out.entries.push_back(e);
          if (e.folder) walk(listingPath + "\\" + m->Name(), e.realPath, e.dosPath);
        }
      };
  // The two paths start empty so that entries at the top get no leading separator.
  walk(path + "\\" + entry->Name(), "", "");
  out.mark = entry->CommentText();
  FreeSubtree(volume);
  ReleaseNode(entry);
  return out;
}

namespace {

// A word for /bin/sh that stands for exactly text, whatever it holds.
std::string ShellWord(const std::string& text) {
  std::string word = "'";
  // Inside single quotes the shell takes everything as it is except the quote itself, which is
  // written by closing, escaping one and opening again: it's becomes 'it'\''s'.
  for (char ch : text) word += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return word + "'";
}

}  // namespace

// Adds what bsdtar lists to members and returns whether it ended with status 0. Members listed
// before a failure are still added, and opened, which may be null, tells an archive bsdtar could
// not open from one that failed later.
bool BsdtarListing(const std::filesystem::path& file, std::vector<ListedMember>& members, bool* opened) {
  // What bsdtar says goes to a file of this test's own, never beside the archive: the archive may
  // lie in a shared tree that other test programs read at the same time.
  std::string errors = (std::filesystem::temp_directory_path() / "dv-bsdtar-XXXXXX").string();
  // mkstemp creates the file and writes the name it chose over the X's in errors.
  const int fd = mkstemp(errors.data());
  if (fd < 0) {
    ADD_FAILURE() << "no scratch file for bsdtar's messages";
    return false;
  }
  // Only the name is needed from here on: the shell opens the file again for the redirection.
  close(fd);
  // Capture returns text and no status, so the shell prints the status after the listing as "#0".
  // The fixed locale keeps month names and messages in English and names in UTF-8.
  const std::string out =
      Capture("LC_ALL=C.UTF-8 bsdtar -tvf " + ShellWord(file.string()) + " 2>" + ShellWord(errors) + "; echo \"#$?\"");
  const std::string said = ReadBytes(errors);
  std::filesystem::remove(errors);
  if (opened) *opened = said.find("Error opening archive") == std::string::npos;
  // Searched from the end, since member names may hold a "#" too.
  const size_t status = out.rfind('#');
  std::istringstream lines(out.substr(0, status == std::string::npos ? out.size() : status));
  for (std::string line; std::getline(lines, line);) {
    // mode links owner group size month day time-or-year name
    std::istringstream fields(line);
    std::string mode, links, owner, group, size, month, day, when;
    fields >> mode >> links >> owner >> group >> size >> month >> day >> when;
    std::string name;
    // The rest of the line is the name, blanks included. Only the one separating blank is taken
    // off after this, so a name that begins with a blank keeps it.
    std::getline(fields, name);
    if (!name.empty() && name[0] == ' ') name.erase(0, 1);
    ListedMember m;
    m.folder = mode[0] == 'd';
    m.link = mode[0] == 'l' || mode[0] == 'h';
    // bsdtar shows a link's target after its name; the catalogue is compared by the name alone.
    // Without the arrow rfind gives npos, and the name stays whole.
    if (mode[0] == 'l') name = name.substr(0, name.rfind(" -> "));
    if (mode[0] == 'h') name = name.substr(0, name.rfind(" link to "));
    // An absolute name as it is stored: the catalogue holds it by its safe name, below the top.
    while (!name.empty() && name[0] == '/') name.erase(0, 1);
    while (name.rfind("./", 0) == 0) name.erase(0, 2);
    while (!name.empty() && name.back() == '/') name.pop_back();
    if (name.empty() || name == ".") continue;  // the archive's top itself
    m.path = name;
    m.size = std::atoll(size.c_str());
    char shown[32];
    // Rebuilt in fixed widths so that it equals ListedWhen's text character for character: a year
    // fills five columns as " 2020", a time as "12:30".
    std::snprintf(shown, sizeof shown, "%s %2d %5s", month.c_str(), std::atoi(day.c_str()), when.c_str());
    m.when = shown;
    members.push_back(m);
  }
  return status != std::string::npos && std::atoi(out.c_str() + status + 1) == 0;
}

// Writes a DOS stamp the way bsdtar shows a time: with the hour when it is within half a year of
// now, else with the year. The result therefore depends on the day the test runs.
std::string ListedWhen(int32_t stamp) {
  const uint32_t s = static_cast<uint32_t>(stamp);
  std::tm t{};
  // The top seven bits count from 1980 and tm_year from 1900: 2020 is stored as 40 and becomes
  // 120.
  t.tm_year = static_cast<int>((s >> 25) + 80);
  t.tm_mon = static_cast<int>((s >> 21) & 0xF) - 1;
  t.tm_mday = static_cast<int>((s >> 16) & 0x1F);
  t.tm_hour = static_cast<int>((s >> 11) & 0x1F);
  t.tm_min = static_cast<int>((s >> 5) & 0x3F);
  t.tm_sec = static_cast<int>(s & 0x1F) * 2;
  // Leaves it to mktime to find out whether summer time held on that date in the local zone.
  t.tm_isdst = -1;
  const time_t at = std::mktime(&t);
  const time_t now = std::time(nullptr);
  const time_t halfYear = static_cast<time_t>(365) * 86400 / 2;
  char text[32];
  std::strftime(text, sizeof text, at < now - halfYear || at > now + halfYear ? "%b %e  %Y" : "%b %e %H:%M", &t);
  return text;
}

// Two entries with one real path become one here, the later of them.
std::map<std::string, TreeEntry> ByRealPath(const TreeOutcome& out) {
  std::map<std::string, TreeEntry> entries;
  for (const TreeEntry& e : out.entries) entries[e.realPath] = e;
  return entries;
}

// Checks both ways: each member bsdtar lists must be catalogued alike, and whatever else is
// catalogued must be a folder that listed paths imply. An ASSERT that fails leaves only this
// function, and the calling test goes on.
void ExpectAsBsdtarLists(const std::filesystem::path& file, const TreeOutcome& out, bool mayBeEmpty) {
  std::vector<ListedMember> listed;
  ASSERT_TRUE(BsdtarListing(file, listed)) << "bsdtar cannot list " << file;
  // Without this an archive from which nothing was listed would skip the member comparisons.
  if (!mayBeEmpty) {
    ASSERT_FALSE(listed.empty());
  }
  const std::map<std::string, TreeEntry> ours = ByRealPath(out);
  std::set<std::string> seen;
  for (const ListedMember& m : listed) {
    SCOPED_TRACE(m.path);
    seen.insert(m.path);
    auto it = ours.find(m.path);
    ASSERT_NE(it, ours.end()) << "not catalogued";
    EXPECT_EQ(it->second.folder, m.folder);
    if (!m.folder) {
      EXPECT_EQ(static_cast<int64_t>(it->second.bytes), m.size);
    }
    // A time before 1980 (none given reads as 1970) is the first day DOS has.
    const bool beforeDos = m.when.size() > 4 && m.when[m.when.size() - 5] == ' ' &&
                           std::atoi(m.when.c_str() + m.when.size() - 4) < 1980;
    // A year is told by the blank five characters from the end: "Jan  1  1970" has one there,
    // while "Jan  1 12:30" has a digit and is a recent date.
    EXPECT_EQ(ListedWhen(it->second.stamp), beforeDos ? ListedWhen(Stamp(1980, 1, 1, 0, 0, 0)) : m.when);
  }
  for (const auto& [path, e] : ours) {
    if (seen.count(path)) continue;
    EXPECT_TRUE(e.folder) << path << " is catalogued and not listed by bsdtar";
    bool leadsOn = false;
    // The slash matters: "ab/x" must not vouch for a folder "a", while "a/b.txt" does.
    for (const std::string& s : seen) leadsOn = leadsOn || s.rfind(path + "/", 0) == 0;
    EXPECT_TRUE(leadsOn) << path << ": a folder of its own, with nothing bsdtar lists in it";
  }
}

bool BeginsAtNewerLzhLevel(const std::filesystem::path& file) {
  // The method, such as "-lh5-", is at bytes 2 to 6 and the header level at byte 20, so 21 bytes
  // decide it; a shorter file gives false.
  const std::string head = ReadBytes(file).substr(0, 21);
  return head.size() == 21 && head[2] == '-' && head[3] == 'l' && head[6] == '-' && (head[20] == 2 || head[20] == 3);
}

namespace {

// The CRC-16 of LZH headers and data (polynomial 0x8005, bits reversed, from 0).
uint16_t LzhCrc(const std::string& bytes) {
  uint16_t crc = 0;
  // Bytes are taken unsigned, or one above 0x7F would spread its sign over the upper half of crc.
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int i = 0; i < 8; ++i) crc = static_cast<uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
  }
  return crc;
}

}  // namespace

// Writes each entry as a level 2 header followed by its data, stored. The path is split between
// extended headers: "docs/a.txt" puts "a.txt" in the name header and "docs" in the directory
// header, and a folder entry has its whole path in the latter and an empty name.
std::string LzhLevel2Bytes(const std::vector<Level2Entry>& entries) {
  std::string out;
  for (const Level2Entry& e : entries) {
    const size_t slash = e.path.rfind('/');
    std::string folders = e.folder ? e.path : slash == std::string::npos ? "" : e.path.substr(0, slash);
    const std::string name = e.folder ? "" : e.path.substr(slash == std::string::npos ? 0 : slash + 1);
    for (char& c : folders)
      if (c == '/') c = '\xFF';  // the separator of the directory header, which ends with one too
    // Extended headers: each its type, its bytes and the size of the next (the last: 0).
    std::vector<std::string> extended;
    extended.push_back(std::string(1, '\x00') + std::string(2, '\0'));  // the header's CRC, filled in below
    extended.push_back("\x01" + name);
    if (!folders.empty()) extended.push_back("\x02" + folders + "\xFF");
    std::string tail;
    for (size_t i = 0; i < extended.size(); ++i) {
      tail += extended[i];
      // The size announced counts the next header's type and bytes plus the two bytes of the size
      // field that closes it.
      Put16(tail, i + 1 < extended.size() ? static_cast<uint32_t>(extended[i + 1].size() + 2) : 0);
    }
    std::string h;
    Put16(h, 0);  // the whole header's size, filled in below
    h += e.folder ? "-lhd-" : "-lh0-";
    Put32(h, static_cast<uint32_t>(e.data.size()));
    Put32(h, static_cast<uint32_t>(e.data.size()));
    Put32(h, static_cast<uint32_t>(e.mtime));
    Put8(h, 0x20);  // reserved
    Put8(h, 2);     // level
    Put16(h, LzhCrc(e.data));
    Put8(h, 'U');
    // Opens the chain: the first extended header is 3 bytes, so 5 is written.
    Put16(h, static_cast<uint32_t>(extended[0].size() + 2));
    h += tail;
    // A header size whose low byte is 0 would read as the end of the archive: one byte more.
    if ((h.size() & 0xFF) == 0) h.push_back('\0');
    // The size covers the whole header, these two bytes included but not the data, so it can be
    // set only when the header is complete.
    h[0] = static_cast<char>(h.size() & 0xFF);
    h[1] = static_cast<char>(h.size() >> 8);
    // Computed while the CRC's own two bytes are still 0, and after the size is set, since it
    // covers that as well.
    const uint16_t crc = LzhCrc(h);
    // The fixed part is 26 bytes and byte 26 is the type of the first extended header, so its CRC
    // field is at 27 and 28.
    h[27] = static_cast<char>(crc & 0xFF);
    h[28] = static_cast<char>(crc >> 8);
    out += h + e.data;
  }
  // A 0 where the next header would start ends the archive.
  out.push_back('\0');
  return out;
}

// Keeps the low eight bits, so the wider writers can hand it shifted values without masking them.
void Put8(std::string& out, uint32_t v) { out.push_back(static_cast<char>(v & 0xFF)); }
// Low byte first, as these formats store their numbers: 0x1234 becomes 34 12.
void Put16(std::string& out, uint32_t v) {
  Put8(out, v);
  Put8(out, v >> 8);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v);
  Put16(out, v >> 16);
}

// Lays out the local records with their data, then the central directory, then the end records.
// form chooses where sizes and offsets are given: in the plain fields, in data descriptors or in
// Zip64 extras.
std::string ZipBytes(const std::vector<Entry>& entries, const ZipForm& form) {
  const bool streamed = form.descriptor != Descriptor::None;
  std::string out, central;
  for (const Entry& e : entries) {
    const uint32_t offset = static_cast<uint32_t>(out.size());
    const uint32_t size = static_cast<uint32_t>(e.data.size());
    // The run of fields that local and central headers have in common; only the sizes and the
    // length of the extra field differ between the two.
    auto fields = [&](uint32_t sizes, uint32_t extraLength) {
      std::string f;
      Put16(f, 10);                 // version needed
      Put16(f, (streamed ? 8 : 0) | (form.utf8Names ? 0x800 : 0));  // bit 3: a data descriptor
      Put16(f, 0);                  // stored
      Put16(f, TimeWord(e.stamp));
      Put16(f, DateWord(e.stamp));
      Put32(f, 0);  // CRC (not checked by the reader)
      Put32(f, sizes);
      Put32(f, sizes);
      Put16(f, static_cast<uint32_t>(e.name.size()));
      Put16(f, extraLength);
      return f;
    };
    std::string localExtra;
    uint32_t localSizes = streamed ? 0 : size;
    // All ones in the 32-bit sizes point to the Zip64 extra, whose two 8-byte sizes are 0 here
    // because the descriptor after the data carries the real ones.
    if (form.descriptor == Descriptor::Zip64) {
      localSizes = 0xFFFFFFFF;
      Put16(localExtra, 1);
      Put16(localExtra, 16);
      localExtra.append(16, '\0');
    }
    out += std::string("PK\x03\x04", 4) + fields(localSizes, static_cast<uint32_t>(localExtra.size())) +
           e.name + localExtra + e.data;
    if (streamed) {
      if (form.descriptor != Descriptor::Unsigned) out += std::string("PK\x07\x08", 4);
      Put32(out, 0);  // CRC
      // Compressed and uncompressed size, equal because the data is stored. The Zip64 form adds a
      // zero high half to each, making them 8 bytes wide.
      for (int i = 0; i < 2; ++i) {
        Put32(out, size);
        if (form.descriptor == Descriptor::Zip64) Put32(out, 0);
      }
    }
    std::string centralExtra;
    if (form.centralZip64) {
      Put16(centralExtra, 1);
      Put16(centralExtra, 24);
      // Three 8-byte values, 24 bytes in all, in the order Zip64 sets: uncompressed size,
      // compressed size, offset of the local header.
      for (uint32_t v : {size, size, offset}) {
        Put32(centralExtra, v);
        Put32(centralExtra, 0);
      }
    }
    central += std::string("PK\x01\x02", 4);
    Put16(central, 20);  // version made by
    // The central header gives the true size even for a streamed entry, whose local header has
    // none.
    central += fields(form.centralZip64 ? 0xFFFFFFFF : size,
                      static_cast<uint32_t>(centralExtra.size()));
    Put16(central, 0);  // comment length
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    Put32(central, 0);  // external attributes
    Put32(central, form.centralZip64 ? 0xFFFFFFFF : offset);
    central += e.name + centralExtra;
  }
  // Taken before central is appended, so it is the offset at which the directory begins.
  const uint32_t centralAt = static_cast<uint32_t>(out.size());
  out += central;
  if (form.endZip64) {
    const uint32_t recordAt = static_cast<uint32_t>(out.size());
    out += std::string("PK\x06\x06", 4);
    // Counts what follows this field: 12 bytes of versions and disk numbers and four 8-byte
    // values.
    Put32(out, 44);  // size of the rest of the record
    Put32(out, 0);
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);
    Put32(out, 0);
    for (uint32_t v : {uint32_t(entries.size()), uint32_t(entries.size()),
                       uint32_t(central.size()), centralAt}) {
      Put32(out, v);
      Put32(out, 0);
    }
    out += std::string("PK\x06\x07", 4);
    Put32(out, 0);
    // The locator leads back to the Zip64 record just written.
    Put32(out, recordAt);
    Put32(out, 0);
    Put32(out, 1);
  }
  out += std::string("PK\x05\x06", 4);
  Put16(out, 0);
  Put16(out, 0);
  // All ones in the count, size and offset send a reader to the Zip64 record for the real values.
  const uint32_t count = form.endZip64 ? 0xFFFF : static_cast<uint32_t>(entries.size());
  Put16(out, count);
  Put16(out, count);
  Put32(out, form.endZip64 ? 0xFFFFFFFF : static_cast<uint32_t>(central.size()));
  Put32(out, form.endZip64 ? 0xFFFFFFFF : centralAt);
  Put16(out, 0);
  return out;
}

std::string EmptyZipBytes() { return ZipBytes({}); }

std::string ArcBytes(const std::vector<Entry>& entries, uint8_t type) {
  std::string out;
  for (const Entry& e : entries) {
    Put8(out, 0x1A);
    Put8(out, type);
    // The field is 13 bytes: at most 12 characters of name, then zeros to fill it, so at least one
    // ends the name.
    std::string name = e.name.substr(0, 12);
    name.resize(13, '\0');
    out += name;
    Put32(out, static_cast<uint32_t>(e.data.size()));
    Put16(out, DateWord(e.stamp));
    Put16(out, TimeWord(e.stamp));
    Put16(out, 0);  // CRC
    // Type 1 is the older header, which has no separate field for the original length.
    if (type != 1) Put32(out, static_cast<uint32_t>(e.data.size()));
    out += e.data;
  }
  // The length is passed because the text holds a zero byte, at which a plain literal would end.
  out += std::string("\x1A\x00", 2);
  return out;
}

std::string LzhHeader(const Entry& e) {
  std::string body = "-lh0-";
  Put32(body, static_cast<uint32_t>(e.data.size()));
  Put32(body, static_cast<uint32_t>(e.data.size()));
  Put16(body, TimeWord(e.stamp));
  Put16(body, DateWord(e.stamp));
  Put8(body, e.attr);
  Put8(body, 0);  // level 0
  Put8(body, static_cast<uint32_t>(e.name.size()));
  body += e.name;
  Put16(body, 0);  // CRC
  // The checksum is the sum of the bytes after the first two, kept to eight bits, so body must be
  // complete before it is taken.
  uint8_t sum = 0;
  for (char c : body) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
  std::string out;
  // Counts the header without its first two bytes: 22 and the name. One byte holds it, so a name
  // may have at most 233 characters.
  Put8(out, static_cast<uint32_t>(body.size()));
  Put8(out, sum);
  return out + body;
}

std::string LzhBytes(const std::vector<Entry>& entries, bool endByte) {
  std::string out;
  for (const Entry& e : entries) out += LzhHeader(e) + e.data;
  // Without the end byte the archive stops right after the last member's data.
  if (endByte) out.push_back('\0');
  return out;
}

// Chains the entries by absolute offsets. entryAt, when given, receives where each entry starts
// and, last, where the closing entry does, so a test can alter bytes in place.
std::string ZooBytes(const std::vector<Entry>& entries, std::vector<size_t>* entryAt) {
  constexpr uint32_t kTag = 0xFDC4A7DC;
  constexpr size_t kEntry = 56;
  std::string out = "ZOO 2.10 Archive.\x1A";
  out.resize(20, '\0');
  Put32(out, kTag);
  Put32(out, 42);  // first entry
  // The negated offset of the first entry, so that the two fields add up to 0.
  Put32(out, static_cast<uint32_t>(-42));
  Put8(out, 2);
  Put8(out, 0);
  out.resize(42, '\0');
  // A null e makes the closing entry, which has no name, no sizes and a next offset of 0.
  auto entry = [&](const Entry* e, uint32_t next, uint32_t dataAt) {
    std::string d;
    Put32(d, kTag);
    Put8(d, 2);                      // type
    Put8(d, 0);                      // stored
    Put32(d, next);
    Put32(d, dataAt);
    Put16(d, e ? DateWord(e->stamp) : 0);
    Put16(d, e ? TimeWord(e->stamp) : 0);
    Put16(d, 0);                     // CRC
    Put32(d, e ? static_cast<uint32_t>(e->data.size()) : 0);
    Put32(d, e ? static_cast<uint32_t>(e->data.size()) : 0);
    Put8(d, 2);
    Put8(d, 1);
    Put8(d, e && e->deleted ? 1 : 0);
    Put8(d, 0);
    Put32(d, 0);                     // comment position
    Put16(d, 0);                     // comment size
    std::string name = e ? e->name.substr(0, 12) : "";
    name.resize(13, '\0');
    d += name;
    d.resize(kEntry, '\0');
    return d;
  };
  for (const Entry& e : entries) {
    const size_t at = out.size();
    if (entryAt) entryAt->push_back(at);
    // The data follows its entry directly and the next entry follows the data: the first entry is
    // at 42, so with 10 bytes of data dataAt is 98 and next is 108.
    const uint32_t dataAt = static_cast<uint32_t>(at + kEntry);
    const uint32_t next = static_cast<uint32_t>(dataAt + e.data.size());
    out += entry(&e, next, dataAt) + e.data;
  }
  if (entryAt) entryAt->push_back(out.size());
  out += entry(nullptr, 0, 0);
  return out;
}

void WriteBytes(const std::filesystem::path& dir, const std::string& name, const std::string& bytes) {
  // name may hold folders of its own, which must exist before the stream can create the file.
  std::filesystem::create_directories((dir / name).parent_path());
  // The stream is a temporary, so the file is flushed and closed by the end of this statement and
  // can be read at once.
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The process may stand in a temporary directory an earlier test removed; a shell started
// there complains before it runs anything, so such a directory is left for /.
static void LeaveRemovedDirectory() {
  char here[4096];
  if (getcwd(here, sizeof here) == nullptr && chdir("/") != 0) std::perror("chdir /");
}

// Looks at one row of 80 columns at a time, so text that runs on into the next row is not found.
bool ScreenHas(const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (ScreenText(1, row, 80).find(text) != std::string::npos) return true;
  return false;
}

bool HaveTool(const std::string& program) {
  LeaveRemovedDirectory();
  // program goes into the command as it stands, so it has to be a plain program name.
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

int RunIn(const std::filesystem::path& dir, const std::string& command) {
  LeaveRemovedDirectory();
  // The command is skipped when the directory cannot be entered. The result is what std::system
  // gives, a wait status: 0 for success, but not the exit code itself otherwise.
  return std::system(("cd '" + dir.string() + "' && " + command).c_str());
}

// Collects standard output only. The exit status is dropped, and a pipe that cannot be opened
// gives an empty string, so a caller that needs the status has the command print it.
std::string Capture(const std::string& command) {
  std::string out;
  LeaveRemovedDirectory();
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    pclose(pipe);
  }
  return out;
}

