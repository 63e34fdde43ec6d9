// Fuzz target: any bytes as a catalogue file, read as the shell's verbs stream it, against the
// tree reader on the same bytes: the same verdict (damaged or not) and, for a file read whole,
// the same nodes in the same order, with the first pass on one to three threads passing over
// what it may; and the bytes after the first zero byte as the companion file of real names
// beside the catalogue of the bytes before it, whose names, when used, ascend, are never
// empty and are given again, line by line, by the streaming reading alongside.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "shell/verbs/catalog_stream.h"
#include "shell/verbs/companion_names.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string hostDir;
constexpr int64_t kBudget = int64_t{64} << 20;

std::string Fields(int depth, int32_t disk, unsigned attr, double bytes, int32_t stamp, std::string_view category,
                   std::string_view name, bool hasComment, std::string_view comment) {
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "%d %d %u %a %d ", depth, disk, attr, bytes, stamp);
  return numbers + std::string(category) + "|" + std::string(name) + "|" +
         (hasComment ? "[" + std::string(comment) + "]" : "-") + "\n";
}

// The tree's nodes, depth first; entries only when wanted (their name's length even).
std::string TreeNodes(const CatalogNode* parent, int depth, bool wantedOnly) {
  std::string out;
  for (const CatalogNode* p = parent->child; p != nullptr; p = p->next) {
    if (!wantedOnly || depth < 3 || p->name.length % 2 == 0)
      out += Fields(depth, p->diskNumber, p->attr, p->bytes, p->stamp, p->CategoryView(), p->name.View(), p->HasComment(),
                    p->CommentView());
    out += TreeNodes(p, depth + 1, wantedOnly);
  }
  return out;
}

bool Stream(std::string_view bytes, unsigned threads, std::string& nodes) {
  LineHints hints;
  if (threads > 0) hints.Build(bytes, [](const StreamedNode& node) { return node.name.size() % 2 == 0; }, threads);
  CatalogStream stream(bytes, threads > 0 ? &hints : nullptr);
  StreamedNode node;
  while (stream.Next(node, threads > 0)) {
    if (node.skimmed || (threads > 0 && node.depth == 3 && node.name.size() % 2 != 0)) continue;
    nodes += Fields(node.depth, node.diskNumber, node.attr, node.bytes, node.stamp, node.category, node.name,
                    node.hasComment, node.comment);
  }
  return !stream.Failed();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (hostDir.empty()) hostDir = fuzz::MakeScratchDir("stream");
  fuzz::FreshDrive('D', hostDir, kBudget);
  NewCatalog();
  fuzz::WriteHostFile(hostDir, "FUZZ.CAT", data, size);
  const CatalogReadResult tree = ReadCatalogNodes("D:\\FUZZ.CAT");
  if (!tree || tree.memoryLow) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (unsigned threads : {0u, 1u, 2u, 3u}) {
    std::string nodes;
    const bool whole = Stream(bytes, threads, nodes);
    if (whole != (tree.ioCode == 0)) std::abort();
    if (whole && nodes != TreeNodes(catalog.root, 1, threads > 0)) std::abort();
  }
  NewCatalog();

  // The companion: what follows the first zero byte, of the catalogue before it.
  const size_t zero = bytes.find('\0');
  if (zero != std::string_view::npos) {
    fuzz::WriteHostFile(hostDir, "FUZZ.LFC", data + zero + 1, size - zero - 1);
    std::vector<std::pair<uint32_t, std::string>> seen;
    CompanionNames names;
    names.Open("D:\\FUZZ.CAT", bytes.substr(0, zero),
               [&](uint32_t line, std::string_view name) { seen.emplace_back(line, std::string(name)); });
    if (names.Used() != names.Notice().empty()) {
      // Used with a word, or not used without one (no companion there): never here.
      std::abort();
    }
    if (names.Used()) {
      uint64_t previous = 0;
      for (const auto& [line, name] : seen) {
        if (line <= previous || name.empty()) std::abort();
        // Every line asked, up to the next name's: nothing before it, then the name itself.
        for (uint64_t asked = previous + 1; asked < line; asked += 1 + (line - asked) / 3)
          if (!names.NameOf(asked).empty()) std::abort();
        if (names.NameOf(line) != name) std::abort();
        previous = line;
      }
      if (!names.NameOf(previous + 1).empty()) std::abort();
    }
    std::remove((hostDir + "/FUZZ.LFC").c_str());
  }
  return 0;
}
