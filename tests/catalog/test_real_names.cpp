// The real-name store against a plain map of the same operations: names set in batches, looked
// up between them, replaced, forgotten, nodes freed and their numbers given out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/real_names.h"
#include "support/harness.h"

namespace {

class RealNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform(int64_t{1} << 30);
    NewCatalog();
  }
  void TearDown() override {
    for (CatalogNode* node : nodes) ReleaseNode(node);
    NewCatalog();
  }
  std::vector<CatalogNode*> nodes;
};

TEST_F(RealNamesTest, AgreesWithAMapThroughBatchesReplacementsAndFreedNodes) {
  std::mt19937 random(7);
  std::map<const CatalogNode*, std::string> model;
  auto check = [&] {
    ASSERT_EQ(real_names::Count(), model.size());
    for (CatalogNode* node : nodes) {
      auto it = model.find(node);
      const std::string expected = it == model.end() ? "" : it->second;
      ASSERT_EQ(real_names::Has(node), !expected.empty());
      ASSERT_EQ(std::string(real_names::Of(node)), expected);
    }
    uint32_t previous = 0;
    size_t visited = 0;
    real_names::ForEach([&](uint32_t number, std::string_view name) {
      EXPECT_GT(number, previous);
      previous = number;
      EXPECT_EQ(model.at(node_storage::At(number)), std::string(name));
      ++visited;
    });
    EXPECT_EQ(visited, model.size());
  };
  for (int i = 0; i < 400; ++i) nodes.push_back(AllocateNode());
  for (int round = 0; round < 60; ++round) {
    const int operations = static_cast<int>(random() % 300);
    for (int k = 0; k < operations; ++k) {
      const size_t i = random() % nodes.size();
      CatalogNode* node = nodes[i];
      switch (random() % 6) {
        case 0:
        case 1:
        case 2: {
          const std::string name = "name " + std::to_string(random() % 100000) + std::string(random() % 40, 'x');
          real_names::Set(node, name);
          model[node] = name;
          break;
        }
        case 3:
          real_names::Set(node, "");
          model.erase(node);
          break;
        case 4:
          real_names::Forget(node);
          model.erase(node);
          break;
        case 5:  // freed, and its number given out again to a node without a name
          model.erase(node);
          ReleaseNode(node);
          nodes[i] = AllocateNode();
          break;
      }
    }
    check();
  }
}

TEST_F(RealNamesTest, ANamedNodeCostsItsNameAndEightBytes) {
  const size_t n = 100000;
  size_t nameBytes = 0;
  for (size_t i = 0; i < n; ++i) nodes.push_back(AllocateNode());
  for (size_t i = 0; i < n; ++i) {
    const std::string name = "a rather long file name number " + std::to_string(i) + ".text";
    real_names::Set(nodes[i], name);
    nameBytes += name.size();
  }
  EXPECT_EQ(real_names::Of(nodes[42]), "a rather long file name number 42.text");
  // One bit a node number besides: the nodes here are numbered from 1 to about n.
  EXPECT_LE(real_names::MemoryBytes(), nameBytes + 8 * n + n / 8 + 4096);
  // Nodes freed take their names with them, and a new catalogue takes every name.
  ReleaseNode(nodes[42]);
  nodes[42] = AllocateNode();
  EXPECT_FALSE(real_names::Has(nodes[42]));
  EXPECT_EQ(real_names::Count(), n - 1);
}

TEST_F(RealNamesTest, ABatchInNodeOrderGivesBackTheRoomReservedForIt) {
  // As a read of the catalogue sets them: room taken for more than the names need (the size of
  // the file they come from), then the names in the order of their nodes.
  const size_t n = 50000;
  for (size_t i = 0; i < n; ++i) nodes.push_back(AllocateNode());
  std::sort(nodes.begin(), nodes.end(), [](const CatalogNode* a, const CatalogNode* b) {
    return node_storage::NumberOf(a) < node_storage::NumberOf(b);
  });
  real_names::Reserve(n, 4 * n * 40);
  size_t nameBytes = 0;
  for (size_t i = 0; i < n; i += 2) {
    const std::string name = "real name " + std::to_string(i);
    real_names::Set(nodes[i], name);
    nameBytes += name.size();
  }
  EXPECT_EQ(real_names::Of(nodes[0]), "real name 0");
  EXPECT_EQ(real_names::Of(nodes[n - 2]), "real name " + std::to_string(n - 2));
  EXPECT_FALSE(real_names::Has(nodes[1]));
  EXPECT_LE(real_names::MemoryBytes(), nameBytes + 8 * (n / 2) + n / 8 + 4096);
  // Looked up in the order of the tree, and out of it, after names replaced and forgotten.
  real_names::Set(nodes[10], "replaced");
  real_names::Forget(nodes[12]);
  real_names::Set(nodes[11], "added later");
  for (size_t i = n; i-- > 0;) {
    const std::string expected = i == 10 ? "replaced" : i == 11 ? "added later" : i == 12 || i % 2 ? "" : "real name " + std::to_string(i);
    ASSERT_EQ(std::string(real_names::Of(nodes[i])), expected) << i;
  }
}

TEST_F(RealNamesTest, ANameLongerThanAnySourceStoresIsNotKept) {
  nodes.push_back(AllocateNode());
  real_names::Set(nodes[0], "kept");
  real_names::Set(nodes[0], std::string(real_names::kMaxNameBytes + 1, 'x'));
  EXPECT_EQ(real_names::Of(nodes[0]), "kept");
  real_names::Set(nodes[0], std::string(real_names::kMaxNameBytes, 'x'));
  EXPECT_EQ(real_names::Of(nodes[0]).size(), real_names::kMaxNameBytes);
}

TEST_F(RealNamesTest, ANewCatalogueForgetsEveryName) {
  CatalogNode* volume = AllocateNode();
  volume->name.Set("WORK:");
  volume->attr = kVolumeAttr;
  InsertSorted(volume, catalog.root);
  real_names::Set(volume, "Work disk");
  ASSERT_EQ(real_names::Count(), 1u);
  NewCatalog();
  EXPECT_EQ(real_names::Count(), 0u);
  EXPECT_EQ(real_names::MemoryBytes(), 0u);
}

}  // namespace
