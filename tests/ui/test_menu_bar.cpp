/*
 * Drives a MenuBar with keys and clicks queued beforehand, then checks the key word Run returns,
 * the item left current and the cells painted on the screen. Since Run reads that queue until
 * something ends it, each script finishes with Esc or another input that makes Run return. The
 * current item outlives a Run, so several tests call Run repeatedly and build on where the last
 * one stopped. Menus also share global state: HelpShown, DrawnMenuId and MenuCount decide whether
 * the status row is written, whether a menu is painted again and which id it gets.
 */
#include <gtest/gtest.h>

#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "support/harness.h"
#include "ui/menu_bar.h"
#include "ui/screen_helpers.h"
#include "ui/ui_checks.h"

namespace {

// Built-in colours: menu text 0x43, highlights 0x4E, bar 0x70, frame 0x04, status row 0x07.
const std::map<uint8_t, char> kLegend{{0x43, 't'}, {0x4E, 'H'}, {0x70, 'B'}, {0x40, 'm'}, {0x07, 's'}, {0x00, '0'}};

// The low byte is the character: 0x56 is V, 0x57 is W, 0x41 is A. They are capitals because Run
// upper-cases the low byte of its result, so these come back unchanged and can be compared
// directly.
constexpr KeyWord kViewKey = 0x2F56;
constexpr KeyWord kWriteKey = 0x1157;
constexpr KeyWord kAddKey = 0x1E41;

class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    // These tests number their own menus from 1; no menu of theirs outlives its test.
    MenuCount = 0;
  }

  // View and Write on row 22, Add on row 23, in that order.
  void Build(MenuBar& menu, uint8_t arrowMode) {
    // The rectangle is columns 2 to 79 of rows 22 and 23. The frame is drawn just outside it, in
    // columns 1 and 80 and rows 21 and 24.
    menu.Init(2, 22, 79, 23, 0, 0, 0, 0, arrowMode);
    menu.AddItem(22, 3, 6, kViewKey, "View", "View files, volumes and comments.");
    menu.AddItem(22, 10, 7, kWriteKey, "Write", "Write the catalogue.");
    menu.AddItem(23, 3, 6, kAddKey, "Add", "Add volumes.");
  }

  // Gives one legend letter per cell, so a label's colours read as a string: View in six cells is
  // a blank, V, iew and a blank, hence "HHtttH". An item with the bar on it is all B.
  std::string Bar(int col, int row, int width) { return AttrPattern(col, row, width, kLegend); }
};

TEST_F(MenuBarTest, ArrowModes) {
  struct Case {
    uint8_t mode;
    KeyWord key;
    bool returned;
  };
  // The mode works as two bits: 1 keeps Left and Right inside the menu, 2 keeps Up and Down. An
  // arrow whose bit is not set ends Run and goes to the caller, so mode 0 returns all four and
  // mode 3 none.
  const Case cases[] = {
      {0, keys::kRight, true}, {0, keys::kLeft, true},  {0, keys::kUp, true},    {0, keys::kDown, true},
      {1, keys::kRight, false}, {1, keys::kLeft, false}, {1, keys::kUp, true},    {1, keys::kDown, true},
      {2, keys::kRight, true},  {2, keys::kLeft, true},  {2, keys::kUp, false},   {2, keys::kDown, false},
      {3, keys::kRight, false}, {3, keys::kLeft, false}, {3, keys::kUp, false},   {3, keys::kDown, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " key " + std::to_string(c.key));
    // The framework calls SetUp once per test, not per case. Without this call the Esc left over
    // from a case that returned early would be read by the next one.
    SetUp();
    MenuBar menu;
    Build(menu, c.mode);
    Keys().Add(c.key);
    Keys().Add(keys::kEsc);
    const uint16_t result = menu.Run();
    if (c.returned) {
      EXPECT_EQ(result, c.key);
      EXPECT_EQ(menu.currentItem->key, kViewKey);
      // The Esc is still queued, so Run stopped at the arrow itself and read no further.
      EXPECT_EQ(Keys().Remaining(), 1u);
    } else {
      EXPECT_EQ(result, keys::kEsc);
      const bool forward = c.key == keys::kRight || c.key == keys::kDown;
      // Backwards from the first item wraps to the last one added.
      EXPECT_EQ(menu.currentItem->key, forward ? kWriteKey : kAddKey);
    }
  }
}

TEST_F(MenuBarTest, RingFollowsAddOrderAndWraps) {
  MenuBar menu;
  Build(menu, 1);
  Keys().Add(keys::kRight);
  Keys().Add(keys::kRight);
  Keys().Add(keys::kEsc);
  EXPECT_EQ(menu.Run(), keys::kEsc);
  // From the last item of row 22 Right goes to the first of row 23.
  EXPECT_EQ(menu.currentItem->key, kAddKey);
  EXPECT_EQ(Bar(3, 23, 6), "BBBBBB");
  EXPECT_EQ(Bar(10, 22, 7), "HHttttH");
  EXPECT_EQ(Bar(3, 22, 6), "HHtttH");
  // This Run starts from Add, where the last one ended, so one Right wraps round to View.
  Keys().Add(keys::kRight);
  Keys().Add(keys::kEsc);
  menu.Run();
  EXPECT_EQ(menu.currentItem->key, kViewKey);
  EXPECT_EQ(Bar(3, 22, 6), "BBBBBB");
  EXPECT_EQ(Bar(3, 23, 6), "HHttHH");
  // The menu reopens on the item last highlighted.
  Keys().Add(keys::kLeft);
  Keys().Add(keys::kEnter);
  EXPECT_EQ(menu.Run(), kAddKey);
}

TEST_F(MenuBarTest, LabelsCentredOrCut) {
  struct Case {
    std::string label;
    uint8_t width;
    std::string shown;
    std::string attrs;
  };
  // Spare cells are split between both sides with the odd one on the right: Add in 6 has three
  // spare, one before and two after. A label that is too long loses its end. Blanks, capitals, the
  // hyphen and the angle brackets get the highlight colour, while small letters and square
  // brackets get the text colour.
  const Case cases[] = {
      {"Write", 7, " Write ", "HHttttH"},
      {"Write", 6, "Write ", "HttttH"},
      {"Write", 5, "Write", "Htttt"},
      {"Add", 6, " Add  ", "HHttHH"},
      {"Delete-volumes", 14, "Delete-volumes", "HtttttHttttttt"},
      {"Delete-volumes", 6, "Delete", "Httttt"},
      {"<ESC>", 5, "<ESC>", "HHHHH"},
      {"", 3, "   ", "HHH"},
      {"Zip[a]", 6, "Zip[a]", "Httttt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label + " in " + std::to_string(c.width));
    SetUp();
    TheScreen().Fill(1, 1, 80, 25, '.', 0x07);
    MenuBar menu;
    menu.Init(2, 22, 79, 23, 0, 0, 0, 0, 1);
    menu.AddItem(22, 20, c.width, 0x1E41, c.label, "");
    menu.Draw();
    EXPECT_EQ(CellChars(20, 22, c.width), c.shown);
    EXPECT_EQ(Bar(20, 22, c.width), c.attrs);
    // The cell just after the item has the plain menu colour, so neither the label nor its
    // highlight runs past the width.
    EXPECT_EQ(Bar(20 + c.width, 22, 1), "t");
  }
}

TEST_F(MenuBarTest, DrawPaintsFrameAndRectangle) {
  TheScreen().Fill(1, 1, 80, 25, '.', 0x07);
  MenuBar menu;
  Build(menu, 1);
  menu.Draw();
  // Drawing alone leaves no menu recorded here, since ids start at 1. It is after Run that
  // DrawnMenuId holds the menu's id.
  EXPECT_EQ(DrawnMenuId, 0);
  EXPECT_EQ(ScreenText(1, 21, 80), "╓" + [] { std::string s; for (int i = 0; i < 78; ++i) s += "─"; return s; }() + "╖");
  EXPECT_EQ(ScreenText(1, 22, 1), "║");
  EXPECT_EQ(ScreenText(80, 23, 1), "║");
  EXPECT_EQ(ScreenText(1, 24, 2), "╙─");
  EXPECT_EQ(ScreenText(80, 24, 1), "╜");
  EXPECT_EQ(ScreenAttr(1, 21), 0x04);
  EXPECT_EQ(ScreenAttr(80, 24), 0x04);
  EXPECT_EQ(ScreenText(2, 22, 16), "  View   Write  ");
  EXPECT_EQ(ScreenText(2, 23, 8), "  Add   ");
  // The 78 cells add up as 1 blank, 6 for View, 1 between, 7 for Write and 63 to the right edge.
  EXPECT_EQ(Bar(2, 22, 78), "t" + std::string("HHtttH") + "t" + "HHttttH" + std::string(63, 't'));
  EXPECT_EQ(Bar(2, 23, 78), "t" + std::string("HHttHH") + std::string(71, 't'));
  EXPECT_EQ(ScreenText(1, 25, 1), ".");
}

TEST_F(MenuBarTest, HelpKeysToggleTheStatusRow) {
  // The low bytes of the first two are h and H, so either case works. Run uses up the toggle
  // instead of returning it, which is why the Esc after it gives the result.
  for (KeyWord toggle : {KeyWord(0x2368), KeyWord(0x2348), keys::kF1, keys::kMouseBoth}) {
    SCOPED_TRACE(toggle);
    SetUp();
    MenuBar menu;
    Build(menu, 1);
    Keys().Add(toggle);
    Keys().Add(keys::kEsc);
    EXPECT_EQ(menu.Run(), keys::kEsc);
    EXPECT_TRUE(HelpShown);
    EXPECT_EQ(ScreenText(1, 25, 80), PadRight("View files, volumes and comments.", 80));
    EXPECT_EQ(Bar(1, 25, 80), std::string(80, 's'));
    Keys().Add(toggle);
    Keys().Add(keys::kEsc);
    EXPECT_EQ(menu.Run(), keys::kEsc);
    EXPECT_FALSE(HelpShown);
    // Switching help off blanks the whole row and sets its attribute to 0x00, not to the status
    // colour.
    EXPECT_EQ(ScreenText(1, 25, 80), std::string(80, ' '));
    EXPECT_EQ(Bar(1, 25, 80), std::string(80, '0'));
  }
}

TEST_F(MenuBarTest, HelpFollowsTheHighlightAcrossMenus) {
  MenuBar menu;
  Build(menu, 1);
  MenuBar other;
  other.Init(2, 22, 79, 23, 0, 0, 0, 0, 1);
  other.AddItem(22, 3, 5, 0x1559, "Yes", "Yes, go on.");
  HelpShown = true;
  Keys().Add(keys::kRight);
  Keys().Add(keys::kEsc);
  menu.Run();
  // The trailing blank matters: the help of View is longer, and its rest must be wiped when the
  // shorter text replaces it.
  EXPECT_EQ(ScreenText(1, 25, 21), "Write the catalogue. ");
  Keys().Add(keys::kEsc);
  other.Run();
  EXPECT_EQ(ScreenText(1, 25, 12), "Yes, go on. ");
}

TEST_F(MenuBarTest, ClickChoosesAtOnceWithHelpOff) {
  MenuBar menu;
  Build(menu, 1);
  // Column 12 lies inside Write, which covers 10 to 16. With help off no second click or Enter is
  // needed.
  Keys().AddClick(12, 22);
  EXPECT_EQ(menu.Run(), kWriteKey);
  EXPECT_EQ(menu.currentItem->key, kWriteKey);
  EXPECT_EQ(Bar(10, 22, 7), "BBBBBBB");
  EXPECT_EQ(Bar(3, 22, 6), "HHtttH");
}

TEST_F(MenuBarTest, ClickNeedsConfirmingWithHelpShown) {
  MenuBar menu;
  Build(menu, 1);
  HelpShown = true;
  Keys().AddClick(16, 22);
  Keys().Add(keys::kEsc);
  // One click only selects and shows the help.
  EXPECT_EQ(menu.Run(), keys::kEsc);
  EXPECT_EQ(menu.currentItem->key, kWriteKey);
  EXPECT_EQ(ScreenText(1, 25, 20), "Write the catalogue.");
  Keys().AddClick(3, 23);
  Keys().AddClick(8, 23);
  EXPECT_EQ(menu.Run(), kAddKey);
  // A click on another item starts over: that item then needs two clicks of its own.
  Keys().AddClick(3, 22);
  Keys().AddClick(10, 22);
  Keys().AddClick(10, 22);
  Keys().AddClick(10, 22);
  EXPECT_EQ(menu.Run(), kWriteKey);
  // An empty queue shows that Run used all four clicks: the one on View and then three on Write
  // before it returned.
  EXPECT_EQ(Keys().Remaining(), 0u);
}

TEST_F(MenuBarTest, ClicksOffTheItems) {
  MenuBar menu;
  Build(menu, 1);
  // Inside the rectangle but on no item: ignored.
  Keys().AddClick(60, 22);
  Keys().Add(keys::kEsc);
  EXPECT_EQ(menu.Run(), keys::kEsc);
  EXPECT_EQ(menu.currentItem->key, kViewKey);
  // Outside the rectangle: the button goes to the caller.
  Keys().AddClick(40, 10);
  EXPECT_EQ(menu.Run(), keys::kMouseLeft);
  // With help shown an ignored click does not count as the first of two.
  HelpShown = true;
  Keys().AddClick(60, 22);
  Keys().AddClick(12, 22);
  Keys().Add(keys::kEsc);
  // Had the click on the blank part counted, the single click on Write would have been the second
  // and returned its key, leaving the Esc unread.
  EXPECT_EQ(menu.Run(), keys::kEsc);
  EXPECT_EQ(menu.currentItem->key, kWriteKey);
}

TEST_F(MenuBarTest, RightButtonIsEsc) {
  for (uint8_t mode : {0, 1, 2, 3}) {
    SetUp();
    MenuBar menu;
    Build(menu, mode);
    // The click is on Write, yet View stays current: for the right button the position makes no
    // difference, in any arrow mode.
    Keys().AddClick(12, 22, keys::kMouseRight);
    EXPECT_EQ(menu.Run(), keys::kEsc);
    EXPECT_EQ(menu.currentItem->key, kViewKey);
  }
}

TEST_F(MenuBarTest, PaintsOnlyWhenAnotherMenuWasDrawn) {
  MenuBar menu;
  Build(menu, 1);
  MenuBar other;
  other.Init(2, 22, 79, 23, 0, 0, 0, 0, 1);
  other.AddItem(22, 3, 5, 0x1559, "Yes", "");
  EXPECT_EQ(menu.menuId, 1);
  EXPECT_EQ(other.menuId, 2);
  EXPECT_EQ(MenuCount, 2);

  Keys().Add(keys::kEsc);
  menu.Run();
  EXPECT_EQ(DrawnMenuId, menu.menuId);
  // The Q is a probe in an empty part of the rectangle: a full repaint would wipe it, while
  // renewing the highlight leaves it alone.
  TheScreen().Put(60, 22, 'Q', 0x07);
  TheScreen().SetAttr(3, 22, 6, 0x07);
  Keys().Add(keys::kEsc);
  menu.Run();
  EXPECT_EQ(ScreenText(60, 22, 1), "Q");  // not painted again
  EXPECT_EQ(Bar(3, 22, 6), "BBBBBB");    // but the highlight is renewed

  // Clearing the rows also resets DrawnMenuId, so the next Run repaints even though the same menu
  // was the last one drawn.
  ClearMenuRows();
  EXPECT_EQ(DrawnMenuId, 0);
  EXPECT_EQ(ScreenText(2, 22, 78), std::string(78, ' '));
  EXPECT_EQ(Bar(2, 23, 78), std::string(78, 'm'));
  EXPECT_EQ(ScreenAttr(1, 22), 0x04);  // the frame stays
  TheScreen().Put(60, 22, 'Q', 0x07);
  Keys().Add(keys::kEsc);
  menu.Run();
  EXPECT_EQ(ScreenText(60, 22, 1), " ");

  TheScreen().Put(60, 22, 'Q', 0x07);
  Keys().Add(keys::kEsc);
  other.Run();
  EXPECT_EQ(ScreenText(60, 22, 1), " ");
  TheScreen().Put(60, 22, 'Q', 0x07);
  Keys().Add(keys::kEsc);
  menu.Run();
  EXPECT_EQ(ScreenText(60, 22, 1), " ");
  EXPECT_EQ(ScreenText(2, 22, 16), "  View   Write  ");
}

TEST_F(MenuBarTest, ResultLowByteUpperCased) {
  struct Case {
    KeyWord itemKey;
    KeyWord typed;
    KeyWord result;
  };
  // Upper-casing applies to typed keys and to an item's own key chosen with Enter. Only the low
  // byte changes: 0x1675 becomes 0x1655 and keeps its high byte 0x16. Codes without a capital pass
  // through as they are.
  const Case cases[] = {
      {0x1675, keys::kEnter, 0x1655},        // an item key with a small letter
      {0x1675, keys::kKeypadEnter, 0x1655},
      {kViewKey, 0x2F76, 0x2F56},            // typed v
      {kViewKey, 0x0087, 0x0080},            // typed ç
      {kViewKey, 0x0083, 0x0083},            // â has no capital
      {kViewKey, keys::kEsc, keys::kEsc},
      {kViewKey, keys::kPgDn, keys::kPgDn},
      {kViewKey, 0x0231, 0x0231},            // typed 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.typed));
    SetUp();
    MenuBar menu;
    menu.Init(2, 22, 79, 23, 0, 0, 0, 0, 1);
    menu.AddItem(22, 3, 6, c.itemKey, "Use", "");
    Keys().Add(c.typed);
    EXPECT_EQ(menu.Run(), c.result);
  }
}

TEST_F(MenuBarTest, ItemsChargedToTheHeap) {
  MenuBar menu;
  menu.Init(2, 22, 79, 23, 0, 0, 0, 0, 1);
  const int64_t before = HeapFree();
  menu.AddItem(22, 3, 6, kViewKey, "View", "Help text");
  // Each text is charged its length plus one: 4 + 1 for the label, 9 + 1 for the help.
  EXPECT_EQ(before - HeapFree(), kMenuItemHeapBytes + 5 + 10);
}

TEST_F(MenuBarTest, AMenuBuiltFromItsTableOnceWhateverTheCalls) {
  MenuBar menu;
  auto build = [&] {
    BuildMenu(menu, {.top = 23, .pressZone = {1, 14, 1, 2}, .arrowMode = kUpDownArrows},
              {
                  {23, 10, 6, kViewKey, "View", "Help text"},
                  {23, 3, 7, kWriteKey, "Write", ""},
              });
  };
  const int64_t before = HeapFree();
  build();
  build();  // the second build adds nothing
  // An empty help text still costs one byte, hence the last 1. A second build that added items
  // would double the total.
  EXPECT_EQ(before - HeapFree(), 2 * kMenuItemHeapBytes + 5 + 10 + 6 + 1);
  EXPECT_EQ(MenuCount, 1);
  EXPECT_EQ(menu.top, 23);
  EXPECT_EQ(menu.bottom, 23);
  EXPECT_EQ(menu.pressZone[1], 14);
  EXPECT_EQ(menu.currentItem->key, kViewKey) << "the first item of the table is current";
  EXPECT_EQ(menu.currentItem->nextItem->key, kWriteKey) << "the ring in table order, not by column";
  EXPECT_EQ(menu.currentItem->nextItem->nextItem->key, kViewKey);
  Keys().Add(keys::kDown);  // arrow mode Up/Down
  Keys().Add(keys::kEnter);
  EXPECT_EQ(menu.Run(), kWriteKey);
}

TEST_F(MenuBarTest, BarAttrAndColoursFollowSettings) {
  // Text is background 1 with foreground 15, so 0x1F; highlights keep foreground 14 on the new
  // background, so 0x1E. The frame uses the background colour as its foreground, so 0x01. The bar
  // takes BarAttr whole.
  settings.colors[kMenuBackground] = 1;
  settings.colors[kMenuText] = 15;
  BarAttr = 0x2F;
  MenuBar menu;
  Build(menu, 1);
  Keys().Add(keys::kEsc);
  menu.Run();
  EXPECT_EQ(ScreenAttr(3, 22), 0x2F);
  EXPECT_EQ(ScreenAttr(4, 23), 0x1E);  // A in highlights
  EXPECT_EQ(ScreenAttr(5, 23), 0x1F);  // d in menu text
  EXPECT_EQ(ScreenAttr(1, 21), 0x01);
}

}  // namespace
