// A name of today written into a field of cells: widths, the cut and its mark, what is left
// of a longer name shown before.
#include <gtest/gtest.h>

#include "support/harness.h"
#include "ui/name_field.h"
#include "ui/ui_checks.h"

namespace {

const std::string kMark = "\xC2\xBB";  // the cut mark as UTF-8

// Widths are counted in cells, not bytes or characters. A cut name gives its last cell to the
// mark: four wide characters need 8 cells, so in 7 three of them and the mark fit. In 6 only five
// cells remain for the name, two characters take four, and the fifth is blank because half a wide
// character cannot be shown.
TEST(NameFieldTest, NamesFitTheirFieldOrAreCutWithTheMark) {
  const struct {
    const char* what;
    std::string name;
    int width;
    std::string shown;  // the field's cells as UTF-8
  } cases[] = {
      {"fits, blanks after", "r\xC3\xA9sum\xC3\xA9.txt", 12, "r\xC3\xA9sum\xC3\xA9.txt  "},
      {"exactly fits", "r\xC3\xA9sum\xC3\xA9.txt", 10, "r\xC3\xA9sum\xC3\xA9.txt"},
      {"one cell too long", "r\xC3\xA9sum\xC3\xA9.txt", 9, "r\xC3\xA9sum\xC3\xA9.t" + kMark},
      {"long", "a rather long file name number 000042.text", 20, "a rather long file " + kMark},
      {"wide characters fill the field", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE", 7,
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E" + kMark},
      {"a wide character that does not fit leaves a blank before the mark",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE", 6, "\xE6\x97\xA5\xE6\x9C\xAC " + kMark},
      {"wide characters that exactly fit", "\xE6\x97\xA5\xE6\x9C\xAC", 4, "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"emoji", "party \xF0\x9F\x8E\x89.txt", 12, "party \xF0\x9F\x8E\x89.txt"},
      {"bytes that are no UTF-8", "bad\xFF.txt", 10, "bad\xEF\xBF\xBD.txt  "},
      {"a field of one cell", "abc", 1, kMark},
  };
  for (const auto& c : cases) {
    FreshPlatform();
    // The # cells on both sides of the field must survive, which shows that neither padding nor a
    // cut wide character spills over.
    TheScreen().Fill(1, 1, 80, 1, '#', 0x07);
    WriteNameField(5, 1, c.name, c.width, 0x1F);
    EXPECT_EQ(TheScreen().Text(5, 1, c.width), c.shown) << c.what;
    EXPECT_EQ(AttrPattern(5, 1, c.width, {{0x1F, 'w'}}), std::string(static_cast<size_t>(c.width), 'w')) << c.what;
    EXPECT_EQ(CellChars(4, 1, 1) + CellChars(5 + c.width, 1, 1), "##") << c.what << ": outside the field";
  }
}

TEST(NameFieldTest, AShorterNameWipesTheLongerOneShownBefore) {
  FreshPlatform();
  WriteNameField(41, 9, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1", 39, 0x1F);
  WriteNameField(41, 9, "a", 39, 0x1F);
  EXPECT_EQ(TheScreen().Text(41, 9, 39), "a" + std::string(38, ' '));
  // Columns 41 to 79 are the 39 cells of the field. The cell holding the a must have cp 0 too, so
  // no value from the first name's twelve cells may remain.
  for (int col = 41; col < 80; ++col) EXPECT_EQ(TheScreen().Get(col, 9).cp, 0u) << col;
}

}  // namespace
