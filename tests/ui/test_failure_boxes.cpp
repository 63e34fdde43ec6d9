/*
 * Checks the message boxes and the free-memory display by scripting keys, calling one function and
 * reading back screen rows 2, 20, 22 and 23. The boxes differ in what they do with the key that
 * ends them: IoErrorBox consumes it, AbortBox leaves it for the next reader, and NoticeBox also
 * drops what was typed ahead. Each test starts from FreshPlatform, whose argument sets the free
 * memory that the display tests show.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "support/harness.h"
#include "ui/failure_boxes.h"
#include "ui/yes_no_menu.h"

namespace {

// Fills the menu rows with a marker so a test can see whether a box cleared them.
void ScribbleMenuRows() {
  // Rows 22 and 23 hold the message and the prompt. A blank there after a box has run proves that
  // the box wrote it.
  for (int row = 22; row <= 23; ++row) TheScreen().WriteString(1, row, std::string(80, '#'), 7);
}

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The script is empty, so a box that waited for a key here would throw KeysExhausted.
TEST(IoErrorBox, NoPendingCodeShowsNothingAndTakesNoKey) {
  FreshPlatform();
  ScribbleMenuRows();
  EXPECT_FALSE(IoErrorBox());
  EXPECT_EQ(ScreenText(1, 22, 80), std::string(80, '#'));
  EXPECT_EQ(ScreenText(1, 23, 80), std::string(80, '#'));
}

TEST(IoErrorBox, ShowsTheCodeCentredInCapitalsAndConsumesIt) {
  // The expected rows follow from the centring: a message of 30 characters gets 24 blanks on each
  // side, which makes 78.
  struct Case {
    int code;
    std::string shown;  // row 22 from column 2, 78 characters
  };
  const Case cases[] = {
      {101, Blanks(24) + "DISK WRITE ERROR - DISK FULL ?" + Blanks(24)},
      {153, Blanks(32) + "UNKOWN COMMAND" + Blanks(32)},
      {7, Blanks(30) + "UNRECOGNIZED ERROR" + Blanks(30)},
      {106, Blanks(27) + "IMPROPER NUMERIC FORMAT" + Blanks(27)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    FreshPlatform();
    ScribbleMenuRows();
    SetIoResult(c.code);
    Keys().Add(keys::kEnter);
    EXPECT_TRUE(IoErrorBox());
    // A message of odd length centres to 77 characters: 27 + 23 + 27 for the numeric format one.
    // The 78th cell is then the blank left by clearing the row.
    const std::string expected = c.shown.size() == 78 ? c.shown : c.shown + " ";
    EXPECT_EQ(ScreenText(2, 22, 78), expected);
    EXPECT_EQ(ScreenText(27, 23, 25), "Press Any Key To Continue");
    // The prompt covers columns 27 to 51, so column 60 would still show the marker if the row had
    // not been cleared.
    EXPECT_EQ(ScreenText(60, 23, 5), Blanks(5)) << "menu rows are cleared first";
    EXPECT_EQ(PendingIoResult(), 0);
    EXPECT_EQ(Keys().Remaining(), 0u) << "the key is taken";
    // No key is left in the script, so this call also shows that nothing is waited for once the
    // code has been consumed.
    EXPECT_FALSE(IoErrorBox()) << "the code is no longer pending";
  }
}

TEST(IoErrorText, KnownAndUnknownCodes) {
  EXPECT_EQ(IoErrorText(2), "File not found");
  EXPECT_EQ(IoErrorText(152), "Drive not ready");
  EXPECT_EQ(IoErrorText(200), "Division by zero");
  EXPECT_EQ(IoErrorText(18), "Unrecognized Error");
  EXPECT_EQ(IoErrorText(-1), "Unrecognized Error");
}

// Blanks go on in pairs, one at each end, until the length is at least 77. From 76 one pair gives
// 78, from 75 one pair gives 77, and an empty message takes 39 pairs. A message of 77 or more is
// left as it is, not cut.
TEST(CentreMessage, PadsPairsOfBlanksUpTo77) {
  struct Case {
    size_t length;
    size_t lead;
    size_t total;
  };
  const Case cases[] = {{76, 1, 78}, {77, 0, 77}, {75, 1, 77}, {80, 0, 80}, {0, 39, 78}, {1, 38, 77}};
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    const std::string message(c.length, 'x');
    const std::string centred = CentreMessage(message);
    EXPECT_EQ(centred.size(), c.total);
    // An empty message has no x to find, so its lead is checked only through the total length.
    EXPECT_EQ(centred.find('x'), c.length == 0 ? std::string::npos : c.lead);
    EXPECT_EQ(centred.substr(c.lead, c.length), message);
  }
}

// One key serves three waits: both boxes see it and leave it in the keyboard, and the menu finally
// takes it and returns it.
TEST(AbortBox, TwoBoxesEndOnOneKeyAndTheNextMenuGetsIt) {
  FreshPlatform();
  BuildYesNoMenu();
  ScribbleMenuRows();
  Keys().Add(0x1559);  // Y
  AbortBox(" NOT ENOUGH MEMORY TO READ THIS CATALOG ");
  EXPECT_EQ(ScreenText(2, 22, 78),
            Blanks(19) + " NOT ENOUGH MEMORY TO READ THIS CATALOG " + Blanks(19));
  EXPECT_EQ(ScreenText(13, 23, 55), "Current Operation Was Aborted! Press Anykey To Continue");
  MemoryLowBox();
  EXPECT_EQ(ScreenText(2, 22, 78), Blanks(21) + "TOO LITTLE MEMORY FOR THIS OPERATION" + Blanks(21));
  EXPECT_EQ(yesNoMenu.Run(), 0x1559);
  EXPECT_EQ(Keys().Remaining(), 0u);
}

TEST(AbortBox, MessageIsNotUpperCased) {
  FreshPlatform();
  // The box needs a key to end on, even though it does not take it.
  Keys().Add(keys::kEnter);
  AbortBox("disk full");
  EXPECT_NE(ScreenText(2, 22, 78).find(" disk full "), std::string::npos);
}

TEST(NoticeBox, EmptiesTheKeysWaitingButNotTheOnesTypedLater) {
  FreshPlatform();
  // The Enter ends the box. The two keys marked true count as already waiting at that moment and
  // are thrown away with it, whereas Esc counts as typed later.
  Keys().Add(keys::kEnter);
  Keys().Add(keys::kMouseLeft, true);  // typed ahead while the box was up
  Keys().Add(keys::kDown, true);
  Keys().Add(keys::kEsc);  // typed after: belongs to the next screen
  NoticeBox("CHECK THE DRIVE");
  EXPECT_EQ(ScreenText(14, 23, 47), "Correct And Press Any Key To Continue Operation");
  EXPECT_NE(ScreenText(2, 22, 78).find(" CHECK THE DRIVE "), std::string::npos);
  // Esc is still in the script but not yet waiting, so KeyWaiting is false while the ReadKey that
  // follows gets it.
  EXPECT_FALSE(TheKeyboard().KeyWaiting());
  EXPECT_EQ(TheKeyboard().ReadKey(), keys::kEsc);
}

TEST(NoticeBox, NotArchiveAndNoMemoryTexts) {
  FreshPlatform();
  TheScreen().WriteString(1, 20, std::string(80, '#'), 7);
  Keys().Add(keys::kEnter);
  NotArchiveBox();
  EXPECT_NE(ScreenText(2, 22, 78).find("FILE IS NOT AN ARCHIVE OR FILE NOT FOUND"), std::string::npos);
  // Only part of row 20 is blanked: columns 3 to 36 are cleared, while the markers in columns 1
  // and 37 survive.
  EXPECT_EQ(ScreenText(1, 20, 1), "#");
  EXPECT_EQ(ScreenText(3, 20, 34), Blanks(34));
  EXPECT_EQ(ScreenText(37, 20, 1), "#");

  Keys().Add(keys::kEnter);
  NoMemoryNotice();
  EXPECT_EQ(ScreenText(2, 22, 78), Blanks(21) + "TOO LITTLE MEMORY FOR THIS OPERATION" + Blanks(21));
}

TEST(MemoryFreeDisplay, ColourAtTheLowMark) {
  // The low mark is 10000 bytes: 9999 is shown in the warning colour and 10000 in the normal one.
  // In 0x8C, 0x80 is the blink bit and 0x0C is light red on black.
  struct Case {
    int64_t freeBytes;
    uint8_t attr;
  };
  // Screen background black, screen text light grey; below the mark blinking light red.
  const Case cases[] = {{9999, 0x8C}, {10000, 0x07}, {0, 0x8C}, {655360, 0x07}};
  for (const Case& c : cases) {
    SCOPED_TRACE("free " + std::to_string(c.freeBytes));
    FreshPlatform(c.freeBytes);
    MemoryFreeDisplay();
    const std::string number = std::to_string(c.freeBytes);
    EXPECT_EQ(ScreenText(56, 2, 13), "Memory Free: ");
    EXPECT_EQ(ScreenAttr(56, 2), 0x07);
    // Four blanks follow the number, enough to cover digits left by a longer one.
    EXPECT_EQ(ScreenText(70, 2, static_cast<int>(number.size()) + 4), number + "    ");
    EXPECT_EQ(ScreenAttr(70, 2), c.attr);
  }
}

TEST(MemoryFreeDisplay, BlinkKeepsAColouredScreenBackground) {
  FreshPlatform(500);
  settings.colors[kScreenBackground] = 1;  // blue
  MemoryFreeDisplay();
  // Blink 0x80, blue background 0x10 and light red 0x0C add up to 0x9C.
  EXPECT_EQ(ScreenAttr(70, 2), 0x9C);
}

TEST(MemoryFreeDisplay, NoStrayDigitWhenTheNumberShrinks) {
  FreshPlatform(100000);
  MemoryFreeDisplay();
  EXPECT_EQ(ScreenText(70, 2, 6), "100000");
  // One byte less turns 100000 into 99999, which is a digit shorter; the old sixth digit must be
  // overwritten by a blank.
  HeapCharge(1);
  MemoryFreeDisplay();
  EXPECT_EQ(ScreenText(70, 2, 10), "99999     ");
}

}  // namespace
