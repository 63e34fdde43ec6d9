#pragma once
// What the report tests share: a catalogue with one volume and its entries built by hand, lists
// of them, drive D: in a temporary directory as the current one, and the report read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/clock.h"
#include "platform/run/printer.h"
#include "platform/run/settings.h"
#include "platform/text/text.h"
#include "support/harness.h"
#include "ui/screen_helpers.h"

// A packed stamp of a date (and a time).
inline int32_t Stamp(int year, int month, int day, int hour = 12, int minute = 0) {
  DateTime dt;
  dt.year = year;
  dt.month = month;
  dt.day = day;
  dt.hour = hour;
  dt.minute = minute;
  return PackDateTime(dt);
}

inline CatalogNode* AddNode(CatalogNode* parent, const std::string& name, uint8_t attr, double bytes, int32_t stamp,
                            const char* comment = nullptr) {
  CatalogNode* node = AllocateNode();
  node->name.Set(name);
  node->attr = attr;
  node->bytes = bytes;
  node->stamp = stamp;
  node->SetCategory("NONE");
  if (comment) node->comment = Comment::Make(comment);
  ClearLinks(node);
  InsertSorted(node, parent);
  return node;
}

inline CatalogNode* AddListing(CatalogNode* volume, const std::string& path) {
  CatalogNode* listing = AllocateNode();
  listing->SetListingPath(path);
  ClearLinks(listing);
  InsertSorted(listing, volume);
  return listing;
}

// A list of the given nodes, in that order.
inline void FillList(NodeList& list, const std::vector<CatalogNode*>& nodes) {
  list.Free();
  ASSERT_TRUE(list.Allocate(static_cast<uint32_t>(nodes.size())));
  for (size_t i = 0; i < nodes.size(); ++i) list[static_cast<uint32_t>(i + 1)] = nodes[i];
}

// The day's date as the page header writes it.
inline std::string TodayText() {
  const DateTime today = Now();
  return std::to_string(today.month) + "/" + std::to_string(today.day) + "/" + std::to_string(today.year);
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find("\r\n", from);
    if (end == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// Drive D: in a temporary directory, current; the catalogue DVLOG.CAT with volume WORK: and
// its root listing.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    MapDrive('D', dir_.Path().string());
    ChangeDirectory("D:\\");
    SelectDrive('D');
    NewCatalog();
    catalog.fileName = "DVLOG.CAT";
    work_ = AddNode(catalog.root, "WORK:", kVolumeAttr, 362496, Stamp(1993, 1, 2));
    root_ = AddListing(work_, "WORK:");
    SetPrinterTarget((dir_ / "lpt1").string());
  }
  void TearDown() override {
    list_.Free();
    FreeSubtree(catalog.root);
    catalog.root = nullptr;
    SetPrinterTarget("|lp");
    SetPrinterStallTimeout(20000);
  }
  // A file entry of the root listing.
  CatalogNode* File(const std::string& name, double bytes, int32_t stamp, const char* comment = nullptr) {
    return AddNode(root_, name, 32, bytes, stamp, comment);
  }
  // n files F0001.TXT ... in a list.
  void ManyFiles(int n) {
    std::vector<CatalogNode*> nodes;
    for (int i = 1; i <= n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%04d.TXT", i);
      nodes.push_back(File(name, i, Stamp(1992, 5, 7)));
    }
    FillList(list_, nodes);
  }
  std::string Printed() const { return dir_.Read("lpt1"); }

  TempDir dir_;
  CatalogNode* work_ = nullptr;
  CatalogNode* root_ = nullptr;
  NodeList list_;
};

// A script of keys that also keeps the screen as it was each time a key was taken, and counts
// the bells.
class RecordingKeys : public ScriptKeySource {
 public:
  bool Wait(KeyWord& key) override {
    screens.push_back(TheScreen().DumpUtf8());
    return ScriptKeySource::Wait(key);
  }
  void Beep() override { ++beeps; }
  // The first screen a key was taken on that shows text, or "" when none did.
  std::string ScreenShowing(const std::string& text) const {
    for (const std::string& s : screens)
      if (s.find(text) != std::string::npos) return s;
    return {};
  }
  bool Showed(const std::string& text) const { return !ScreenShowing(text).empty(); }
  std::vector<std::string> screens;
  int beeps = 0;
};

// Puts a RecordingKeys in place of the test's script.
inline RecordingKeys& UseRecordingKeys() {
  auto keys = std::make_unique<RecordingKeys>();
  RecordingKeys* raw = keys.get();
  TheKeyboard().SetSource(std::move(keys));
  return *raw;
}

// count cells from column col of row (both from 1) of a screen as DumpUtf8 gives it.
inline std::string DumpCells(const std::string& dump, int col, int row, int count) {
  size_t from = 0;
  for (int r = 1; r < row && from != std::string::npos; ++r) {
    from = dump.find('\n', from);
    if (from != std::string::npos) ++from;
  }
  if (from == std::string::npos) return {};
  auto charLength = [](unsigned char c) -> size_t { return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; };
  size_t pos = from;
  for (int c = 1; c < col && pos < dump.size() && dump[pos] != '\n'; ++c) pos += charLength(dump[pos]);
  size_t end = pos;
  for (int c = 0; c < count && end < dump.size() && dump[end] != '\n'; ++c) end += charLength(dump[end]);
  return dump.substr(pos, end - pos);
}
