// The real-name store against a plain map of the same operations: names set in batches, looked
// up between them, replaced, forgotten, nodes freed and their numbers given out again.
#include <gtest/gtest.h>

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
