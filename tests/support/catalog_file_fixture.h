#pragma once
// What the catalogue file tests share: the nine-line example, trees built by hand, a
// description of every field of a tree, and a drive D: in a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "support/harness.h"

inline const std::string kNineLines =
    "0 24 362496 413299648 NONE      FFTWORK:\r\n"
    "0 0 0 0 NONE      TTT\r\n"
    "WORK:\\DOCS\r\n"
    "0 32 2048 412895723 NONE      FFFLETTER.DOC\r\n"
    "0 0 0 0 NONE      TFT\r\n"
    "WORK:\r\n"
    "0 16 -1 406077440 NONE      FTFDOCS\r\n"
    "0 32 1234 392398245 NONE      TFFREADME.TXT\r\n"
    "Read me first\r\n";

inline CatalogNode* Add(CatalogNode* parent, const std::string& name, uint8_t attr, double bytes,
                 int32_t stamp, const char* comment = nullptr,
                 const std::string& category = "NONE", int32_t disk = 0) {
  CatalogNode* node = AllocateNode();
  node->name.Set(name);
  node->attr = attr;
  node->bytes = bytes;
  node->stamp = stamp;
  node->diskNumber = disk;
  node->SetCategory(category);
  if (comment) node->comment = Comment::Make(comment);
  ClearLinks(node);
  InsertSorted(node, parent);
  return node;
}

// Appends after the last child, as the reader links nodes (keeps file order in hand-built trees).
inline CatalogNode* Append(CatalogNode* parent, const std::string& name, const char* comment = nullptr) {
  CatalogNode* node = AllocateNode();
  node->name.Set(name);
  node->attr = 32;
  node->SetCategory("NONE");
  if (comment) node->comment = Comment::Make(comment);
  node->parent = parent;
  NodeLink* link = &parent->child;
  while (*link) link = &(*link)->next;
  *link = node;
  return node;
}

inline void BuildNineLineTree() {
  CatalogNode* work = Add(catalog.root, "WORK:", 24, 362496, 413299648);
  CatalogNode* rootListing = Add(work, "", 0, 0, 0, "WORK:");
  Add(rootListing, "DOCS", 16, -1, 406077440);
  Add(rootListing, "README.TXT", 32, 1234, 392398245, "Read me first");
  CatalogNode* docs = Add(work, "", 0, 0, 0, "WORK:\\DOCS");
  Add(docs, "LETTER.DOC", 32, 2048, 412895723);
}

// Every field of every node, depth first, one line a node.
inline std::string Describe(const CatalogNode* parent) {
  std::string out;
  for (const CatalogNode* p = parent->child; p; p = p->next) {
    out += std::to_string(p->diskNumber) + "|" + std::to_string(p->attr) + "|" +
           std::to_string(p->bytes) + "|" + std::to_string(p->stamp) + "|" + p->Category() +
           "|" + p->Name() + "|" + (p->comment ? "[" + p->CommentText() + "]" : "-") + "\n";
    if (p->parent != parent) out += "(bad parent)\n";
    if (p->child) out += "{\n" + Describe(p) + "}\n";
  }
  return out;
}

inline size_t CountNodes(const CatalogNode* parent) {
  size_t n = 0;
  for (const CatalogNode* p = parent->child; p; p = p->next) n += 1 + CountNodes(p);
  return n;
}

inline std::string BigCatalogue(int entries) {
  CatalogNode* v = Add(catalog.root, "BIG:", 24, 0, 413299648);
  CatalogNode* l = Add(v, "", 0, 0, 0, "BIG:");
  // Linked behind a tail: appending each from the front of the chain is quadratic.
  NodeLink* tail = &l->child;
  for (int i = 0; i < entries; ++i) {
    CatalogNode* node = AllocateNode();
    node->name.Set("F" + std::to_string(i) + ".TXT");
    node->attr = 32;
    node->SetCategory("NONE");
    node->comment = Comment::Make("some comment");
    node->parent = l;
    *tail = node;
    tail = &node->next;
  }
  return Describe(catalog.root);
}

// A drive D: in a temporary directory, an empty catalogue, and the screen's error row.
class CatalogFileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    MapDrive('D', dir.Path().string());
    NewCatalog();
  }
  void TearDown() override {
    ClearFaults();
    HeapSetBudget(kDefaultHeapBytes);
  }
  std::string Row22() { return ScreenText(1, 22, 80); }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // How ReadText reads D:\CAT.DAT: true when the file was opened.
  virtual bool Read(const std::string& dosName) { return static_cast<bool>(ReadCatalogNodes(dosName)); }
  // Reads text from D:\CAT.DAT; the file itself must not change.
  void ReadText(const std::string& text) {
    dir.Write("CAT.DAT", text);
    ASSERT_TRUE(Read("D:\\CAT.DAT"));
    EXPECT_EQ(dir.Read("CAT.DAT"), text);
  }
  TempDir dir;
};
