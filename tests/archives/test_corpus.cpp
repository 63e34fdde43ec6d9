// Real archives from public archive projects, read in place (a read-only tree): each is given to
// all four readers (none may crash or loop), and the reader for its format must give its true
// members: for ZIP the names `unzip -Z1` lists, for LZH the entries of the project's own header
// dumps (for an LZH that begins at header level 2 or 3, which the archive library reads, the
// members `bsdtar -tvf` lists), for ARC, PAK and ZOO the listings below; and every reader of the
// old kinds catalogues every archive byte for byte as before (corpus_catalogue.txt). The test
// command names the corpus folder in DORVANE_CORPUS (scripts/test, and ctest through the
// build's test properties); a folder named there that holds no archives fails the test. Set
// DORVANE_CORPUS_REPORT=1 to print a line per archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "archives/archive_fixtures.h"
#include "scan/archives/archive_reader.h"

namespace {

namespace fs = std::filesystem;

// The corpus folder the test command hands over, empty when none is named.
std::string NamedCorpus() {
  const char* named = std::getenv("DORVANE_CORPUS");
  return named ? named : "";
}

std::vector<fs::path> CorpusFiles(const fs::path& root) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const std::string rel = fs::relative(e.path(), root).string();
    if (rel.rfind("lzh/lhasa-expected/", 0) == 0 || rel == "SOURCES.tsv") continue;
    const std::string name = e.path().filename().string();
    if (name == "README" || name == "README.md") continue;
    files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The reader for the format a corpus file really has (its folder, or its name when misnamed).
ArchiveReader NativeReader(const std::string& rel) {
  auto has = [&](const char* s) { return rel.find(s) != std::string::npos; };
  if (rel.rfind("zip/", 0) == 0 || has(".zip.")) return ReadZipDirectory;
  if (rel.rfind("arc/", 0) == 0 || rel.rfind("pak/", 0) == 0 || has(".arc.")) return ReadArcDirectory;
  if (rel.rfind("lzh/", 0) == 0 || has(".lha.")) return ReadLzhDirectory;
  if (rel.rfind("zoo/", 0) == 0 || has(".zoo.")) return ReadZooDirectory;
  return nullptr;
}

std::string Cut12(const std::string& name) {
  std::string n = name.substr(0, 12);
  for (char& c : n)
    if (c == '\r' || c == '\n' || c == '\x1A') c = '_';
  if (!n.empty() && n[0] == '\xAF') n[0] = '_';  // else taken for a removed entry
  return n;
}

using Multiset = std::map<std::string, int>;
Multiset Count(const std::vector<std::string>& items) {
  Multiset m;
  for (const std::string& s : items) ++m[s];
  return m;
}

// What a format's own tools say an archive holds: one key a member (a name, or a size where
// names are spelled differently by the tools), and whether the reader must read it all.
struct Truth {
  bool known = false;
  bool readable = false;  // every member lies within what the reader handles
  std::vector<std::string> keys;
  bool bySize = false;
};

// Archives whose local headers name members differently from the central directory (the
// archive exists to test exactly that): counted, not named.
const std::set<std::string> kZipLocalNamesDiffer{
    "test_read_format_zip_7075_utf8_paths.zip"};

// Archives that begin with a local header and still must carry the mark: their local headers
// do not lead from one member to the next, or unzip itself cannot read them.
const std::set<std::string> kZipDamaged{
    "test_compat_zip_2.zip",                       // junk bytes between two members
    "test_read_format_zip_bz2_hang.zip",           // a size beyond the end, no end record
    "test_read_format_zip_malformed1.zip",         // the same
    "test_read_format_zip_encryption_header.zip",  // end records but no central directory
    "test_read_format_zip_lzma_alone_leak.zipx",   // no central directory, no end record
    "test_read_format_zip_zipx_lzma_oom.zipx"};    // one cut local header and nothing else

Truth ZipTruth(const fs::path& file) {
  Truth t;
  if (!HaveTool("unzip")) return t;
  // unzip escapes names it cannot show in the locale (#U041f), so it is given a UTF-8 one.
  const std::string cmd = "LC_ALL=C.UTF-8 unzip -Z1 '" + file.string() + "' 2>/dev/null; echo \"#$?\"";
  std::string out = Capture(cmd);
  const size_t status = out.rfind('#');
  const int code = std::atoi(out.c_str() + status + 1);
  out.resize(status);
  if (code != 0 && code != 1) return t;  // unzip cannot read it either
  std::istringstream lines(out);
  const bool countOnly = kZipLocalNamesDiffer.count(file.filename().string()) > 0;
  for (std::string line; std::getline(lines, line);) t.keys.push_back(countOnly ? "" : Cut12(line));
  t.known = true;
  // The walk starts at a local header; members written with data descriptors or ZIP64 sizes
  // are followed through the central directory, so an archive unzip reads without a warning
  // is listed whole.
  t.readable = code == 0 && ReadBytes(file).compare(0, 4, "PK\x03\x04") == 0 &&
               !kZipDamaged.count(file.filename().string());
  return t;
}

// LZH files whose headers hold more than a level-0 reader takes in, so the reader stops with
// the mark: symbolic links store "name|target", a comment follows the name, a level-1 header
// keeps the folders in the name, bytes follow the last member, or the file is cut short.
const std::set<std::string> kLzhBeyondLevel0{
    "lzh/lhasa/lha_unix114i/h0_symlink.lzh", "lzh/lhasa/lha_unix114i/h1_symlink.lzh",
    "lzh/lhasa/morphos_lha_2717/h0_metadata.lzh", "lzh/lhasa/morphos_lha_2717/h1_metadata.lzh",
    "lzh/lhasa/lharc_atari_313a/h1_subdir.lzh", "lzh/lhasa/lha_os9_211c/h0_lh0.lzh",
    "lzh/lhasa/lha_os9_211c/h1_lh0.lzh", "lzh/lhasa/regression/truncated.lzh"};

// The project's header dump beside an LZH file: "length:" and "header_level:" per entry. The
// reader reads it all when the file begins with an -lh?- header (not a self-extractor, not an
// -lz?- or -pm?- archive), every header is of level 0 or 1 and every stored name fits 12.
Truth LzhTruth(const fs::path& root, const fs::path& file, const std::string& rel) {
  Truth t;
  t.bySize = true;
  const std::string prefix = "lzh/lhasa/";
  if (rel.rfind(prefix, 0) != 0) return t;
  std::ifstream dump(root / ("lzh/lhasa-expected/" + rel.substr(prefix.size()) + "-hdr.txt"));
  if (!dump) return t;
  t.known = true;
  const std::string head = ReadBytes(file).substr(0, 5);
  t.readable = head.size() == 5 && head[3] == 'l' && head[4] == 'h' && !kLzhBeyondLevel0.count(rel);
  std::string line, path, filename;
  for (; std::getline(dump, line);) {
    auto value = [&](const char* key) -> std::optional<std::string> {
      const std::string k = std::string(key) + ": ";
      if (line.rfind(k, 0) != 0) return std::nullopt;
      return line.substr(k.size());
    };
    if (auto v = value("path")) path = *v;
    if (auto v = value("filename")) filename = *v;
    if (auto v = value("length")) t.keys.push_back(*v);
    if (auto v = value("header_level")) {
      const int level = std::atoi(v->c_str());
      // Level 0 stores the path with the name; level 1 keeps the path in an extended header.
      const size_t stored = level == 0 ? path.size() + filename.size() : filename.size();
      if (level > 1 || stored > 12) t.readable = false;
    }
  }
  return t;
}

// ARC, PAK and ZOO: as `arc l` lists them, and for PAK and ZOO files that no Debian tool reads,
// as their headers show.
Truth TableTruth(const std::string& rel) {
  static const std::map<std::string, std::vector<std::string>> table{
      {"arc/patool/p.arc", {"t.txt", "t2.txt"}},
      {"arc/patool/t.arc", {"t.txt", "t2.txt"}},
      {"misnamed/patool/t.arc.foo", {"t.txt", "t2.txt"}},
      {"arc/unarc-rs/cpm.arc", {"DDTZ.COM", "READ.COM"}},
      {"arc/unarc-rs/crunch.arc", {"LICENSE"}},
      {"arc/unarc-rs/crunch2.arc", {"LICENSE"}},
      {"arc/unarc-rs/license_cypted.arc", {"LICENSE"}},
      {"arc/unarc-rs/squashed.arc", {"LICENSE"}},
      {"arc/unarc-rs/store.arc", {"LICENSE"}},
      {"arc/unarc-rs/wrongcrc16.arc", {"LICENSE"}},
      {"pak/unarc-rs/license.pak", {"LICENSE"}},
      {"pak/unarc-rs/license_crunched.pak", {"LICENSE"}},
      {"pak/unarc-rs/license_crushed.pak", {"LICENSE"}},
      {"pak/unarc-rs/license_squashed.pak", {"LICENSE"}},
      {"zoo/patool/t.zoo", {"T.TXT", "T2.TXT"}},
      {"misnamed/patool/t.zoo.foo", {"T.TXT", "T2.TXT"}},
      {"zoo/unarc-rs/default.zoo", {"LICENSE"}},
      {"zoo/unarc-rs/high_per.zoo", {"LICENSE"}},
      {"zoo/unarc-rs/store.zoo", {"LICENSE"}},
      {"zoo/unarc-rs/wrongcrc16.zoo", {"LICENSE"}},
  };
  Truth t;
  auto it = table.find(rel);
  if (it == table.end()) return t;
  t.known = t.readable = true;
  t.keys = it->second;
  return t;
}

std::string Describe(const Outcome& out) {
  if (!out.listed) return "left alone" + std::string(out.mark.empty() ? "" : ", MARKED");
  std::string s = std::to_string(out.members.size()) + " members";
  if (!out.mark.empty()) s += ", marked";
  return s;
}

TEST(ArchiveCorpus, EveryArchiveCataloguedWithItsTrueMembers) {
  const std::string named = NamedCorpus();
  if (named.empty()) GTEST_SKIP() << "DORVANE_CORPUS names no corpus folder (scripts/test and ctest name it)";
  const fs::path archives = fs::path(named) / "archives";
  ASSERT_TRUE(fs::is_directory(archives))
      << "DORVANE_CORPUS is \"" << named << "\", which holds no archives/ folder: set it to the corpus "
      << "folder (scripts/test), or configure the build with -DDORVANE_CORPUS_DIR=FOLDER (ctest)";
  const fs::path root = fs::canonical(archives);
  const std::vector<fs::path> files = CorpusFiles(root);
  ASSERT_FALSE(files.empty()) << root << " holds no archives";
  const bool report = std::getenv("DORVANE_CORPUS_REPORT") != nullptr;
  int checked = 0, whole = 0, marked = 0, alone = 0;
  for (const fs::path& file : files) {
    const std::string rel = fs::relative(file, root).string();
    SCOPED_TRACE(rel);
    FreshPlatform();
    for (ArchiveReader any : {ReadZipDirectory, ReadArcDirectory, ReadLzhDirectory, ReadZooDirectory})
      CatalogueArchive(file.parent_path(), file.filename().string(), any);
    ArchiveReader reader = NativeReader(rel);
    if (reader == nullptr) continue;
    if (reader == ReadLzhDirectory && BeginsAtNewerLzhLevel(file)) {
      // Read whole by the library: the members bsdtar lists, marked where bsdtar cannot list it
      // whole, left alone where it cannot open it.
      std::vector<ListedMember> listed;
      bool opened = false;
      const bool wholeListing = BsdtarListing(file, listed, &opened);
      const TreeOutcome tree = CatalogueArchiveTree(file.parent_path(), file.filename().string(), reader);
      if (report) std::cout << rel << ": " << tree.entries.size() << " entries by the library" << (tree.mark.empty() ? "" : ", marked") << "\n";
      EXPECT_EQ(!tree.listings.empty(), opened);
      EXPECT_EQ(tree.mark.empty(), wholeListing || !opened) << tree.mark;
      if (wholeListing) ExpectAsBsdtarLists(file, tree, true);
      const std::map<std::string, TreeEntry> ours = ByRealPath(tree);
      for (const ListedMember& m : listed) EXPECT_TRUE(ours.count(m.path)) << m.path;
      ++checked;
      continue;
    }
    const Outcome out = CatalogueArchive(file.parent_path(), file.filename().string(), reader);
    if (report) std::cout << rel << ": " << Describe(out) << "\n";
    if (!out.listed) ++alone; else if (out.mark.empty()) ++whole; else ++marked;

    Truth truth = reader == ReadZipDirectory   ? ZipTruth(file)
                  : reader == ReadLzhDirectory ? LzhTruth(root, file, rel)
                                               : TableTruth(rel);
    if (reader == ReadZipDirectory && kZipDamaged.count(file.filename().string())) {
      EXPECT_EQ(out.mark, kZipCorruptMark);
    }
    if (!truth.known) continue;
    ++checked;
    std::vector<std::string> got;
    for (const Member& m : out.members)
      got.push_back(truth.bySize                                  ? std::to_string(static_cast<int64_t>(m.bytes))
                    : kZipLocalNamesDiffer.count(file.filename().string()) ? ""
                                                                           : m.name);
    std::vector<std::string> want = truth.keys;
    if (reader == ReadZooDirectory)
      for (std::string& k : want) std::transform(k.begin(), k.end(), k.begin(), ::toupper);
    if (truth.readable) {
      EXPECT_TRUE(out.listed);
      EXPECT_EQ(out.mark, "");
      EXPECT_EQ(Count(got), Count(want));
    } else if (out.listed && out.mark.empty()) {
      // A listing given without the mark must be the whole truth, never a part of it.
      EXPECT_EQ(Count(got), Count(want));
    }
  }
  if (report)
    std::cout << "checked " << checked << ", whole " << whole << ", marked " << marked
              << ", left alone " << alone << "\n";
}

// Bytes as they stand where printable, others as \xHH (the backslash too).
std::string Escaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

struct NamedReader {
  const char* name;
  ArchiveReader read;
};
const NamedReader kReaders[] = {
    {"ZIP", ReadZipDirectory}, {"ARC", ReadArcDirectory}, {"LZH", ReadLzhDirectory}, {"ZOO", ReadZooDirectory}};

// The lines of one archive read by one reader; empty when it was left alone.
std::string Lines(const std::string& rel, const char* reader, const Outcome& out) {
  if (!out.listed && out.mark.empty()) return std::string();
  std::ostringstream text;
  text << "== " << Escaped(rel) << " " << reader << "\n";
  if (out.listed) text << "listing " << Escaped(out.listingPath) << "\n";
  if (!out.mark.empty()) text << "mark " << Escaped(out.mark) << "\n";
  for (const Member& m : out.members) {
    char fields[64];
    std::snprintf(fields, sizeof fields, "%.0f %08X %02X", m.bytes, static_cast<uint32_t>(m.stamp), m.attr);
    text << "  " << fields << " " << Escaped(m.name) << "\n";
  }
  return text.str();
}

// The blocks of a file of lines, by their head line.
std::map<std::string, std::string> Blocks(const std::string& text) {
  std::map<std::string, std::string> blocks;
  std::istringstream lines(text);
  std::string head;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("== ", 0) == 0) head = line;
    blocks[head] += line + "\n";
  }
  return blocks;
}

// What the readers of the old kinds (ZIP, ARC and PAK, LZH, ZOO) make of every archive of the
// corpus, kept in corpus_catalogue.txt beside this file: each archive given to each reader,
// and every one that makes a listing or a mark, with all it catalogues. The file was written by
// this test (DORVANE_CORPUS_LINES=FILE writes it instead of comparing) before the archives of
// today were read; the readers must give it byte for byte, but for an LZH archive that begins at
// header level 2 or 3, which the library lists now (checked against bsdtar above).
TEST(ArchiveCorpus, TheOldReadersCatalogueEveryArchiveAsBefore) {
  const char* named = std::getenv("DORVANE_CORPUS");
  if (!named || !*named) GTEST_SKIP() << "DORVANE_CORPUS names no corpus folder (scripts/test and ctest name it)";
  const fs::path root = fs::path(named) / "archives";
  ASSERT_TRUE(fs::is_directory(root)) << root;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && fs::relative(e.path(), root).string().rfind("lzh/lhasa-expected/", 0) != 0)
      files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());

  std::string made;
  for (const fs::path& file : files) {
    const std::string rel = fs::relative(file, root).string();
    const bool newerLzh = BeginsAtNewerLzhLevel(file);
    for (const NamedReader& r : kReaders) {
      if (newerLzh && r.read == ReadLzhDirectory) continue;  // the library's now
      FreshPlatform();
      made += Lines(rel, r.name, CatalogueArchive(file.parent_path(), file.filename().string(), r.read));
    }
  }
  const fs::path lines = fs::path(SourceDir()) / "tests" / "archives" / "corpus_catalogue.txt";
  if (const char* write = std::getenv("DORVANE_CORPUS_LINES")) {
    std::ofstream(write, std::ios::binary) << made;
    GTEST_SKIP() << "written to " << write;
  }
  const std::map<std::string, std::string> want = Blocks(ReadBytes(lines));
  ASSERT_FALSE(want.empty()) << lines;
  const std::map<std::string, std::string> got = Blocks(made);
  for (const auto& [head, block] : want) {
    auto it = got.find(head);
    if (it == got.end()) {
      ADD_FAILURE() << head << ": left alone now";
      continue;
    }
    EXPECT_EQ(it->second, block);
  }
  for (const auto& [head, block] : got)
    if (!want.count(head)) ADD_FAILURE() << head << ": catalogued now, left alone before";
}

}  // namespace
