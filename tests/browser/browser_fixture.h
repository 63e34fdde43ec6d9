#pragma once
// A small catalogue built in memory for the browser's logic: volumes, listings and entries
// linked as the scan links them, and lists made by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "support/harness.h"

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    NewCatalog();
  }
  void TearDown() override {
    for (auto& list : lists_) list->Free();
    for (CatalogNode* node : loose_) ReleaseNode(node);
    FreeSubtree(catalog.root);
    catalog.root = nullptr;
  }

  static CatalogNode* Volume(const std::string& name, int32_t diskNumber = 0,
                             const std::string& category = "NONE") {
    CatalogNode* volume = Make(name, kVolumeAttr, diskNumber, category);
    InsertSorted(volume, catalog.root);
    return volume;
  }
  // A listing of the volume; path is the whole listing path (WORK:\DOCS).
  static CatalogNode* Listing(CatalogNode* volume, const std::string& path) {
    CatalogNode* listing = Make("", 0, volume->diskNumber, volume->Category());
    listing->SetListingPath(path);
    InsertSorted(listing, volume);
    return listing;
  }
  static CatalogNode* Entry(CatalogNode* listing, const std::string& name, uint8_t attr = 32,
                            double bytes = 0, int32_t stamp = 0) {
    CatalogNode* entry = Make(name, attr, listing->diskNumber, listing->Category());
    entry->bytes = bytes;
    entry->stamp = stamp;
    InsertSorted(entry, listing);
    return entry;
  }
  // A node in no tree, freed at the end of the test.
  CatalogNode* Loose(const std::string& name, uint8_t attr = 32) {
    CatalogNode* node = Make(name, attr, 0, "NONE");
    loose_.push_back(node);
    return node;
  }
  // A list holding the nodes in this order, freed at the end of the test.
  NodeList& ListOf(const std::vector<CatalogNode*>& nodes) {
    NodeList* list = lists_.emplace_back(std::make_unique<NodeList>()).get();
    EXPECT_TRUE(list->Allocate(static_cast<uint32_t>(nodes.size())));
    for (size_t i = 0; i < nodes.size(); ++i) (*list)[static_cast<uint32_t>(i + 1)] = nodes[i];
    return *list;
  }
  static std::vector<std::string> Names(const NodeList& list) {
    std::vector<std::string> names;
    for (uint32_t i = 1; i <= list.count; ++i) names.push_back(list[i]->Name());
    return names;
  }

 private:
  static CatalogNode* Make(const std::string& name, uint8_t attr, int32_t diskNumber,
                           const std::string& category) {
    CatalogNode* node = AllocateNode();
    node->name.Set(name);
    node->attr = attr;
    node->diskNumber = diskNumber;
    node->SetCategory(category);
    ClearLinks(node);
    return node;
  }
  std::vector<CatalogNode*> loose_;
  std::vector<std::unique_ptr<NodeList>> lists_;
};
