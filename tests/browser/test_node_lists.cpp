// Node lists of the browser's screens: a list that does not fit is refused with the notice.
#include <gtest/gtest.h>

#include <string>

#include "browser/node_lists.h"
#include "platform/run/heap.h"
#include "support/harness.h"

namespace {

TEST(AllocateNodeList, ARefusalIsShownWithTheMemoryNotice) {
  FreshPlatform();
  NodeList list;
  HeapSetBudget(4 * 10 + 2);
  Keys().Add(keys::kEnter);
  EXPECT_FALSE(AllocateNodeList(list, 10));
  EXPECT_NE(ScreenText(2, 22, 78).find("TOO LITTLE MEMORY FOR THIS OPERATION"), std::string::npos);
  EXPECT_EQ(list.count, 0u);
  EXPECT_EQ(Keys().Remaining(), 0u);

  HeapSetBudget(4 * 10 + 3);
  ASSERT_TRUE(AllocateNodeList(list, 10));
  EXPECT_EQ(list.count, 10u);
  list.Free();
  HeapSetBudget(kDefaultHeapBytes);
}

}  // namespace
