// What the readers of the old kinds (ZIP, ARC and PAK, LZH, ZOO) make of every archive of the
// corpus, kept in corpus_catalogue.txt beside this file: each archive given to each reader,
// and every one that makes a listing or a mark, with all it catalogues. The file was written by
// this test (DORVANE_CORPUS_LINES=FILE writes it instead of comparing) before the archives of
// today were read; the readers must give it byte for byte, but for an LZH archive that begins at
// header level 2 or 3, which the library lists now (and the corpus test checks against bsdtar).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "archives/archive_fixtures.h"
#include "scan/archives/archive_reader.h"

namespace {

namespace fs = std::filesystem;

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
