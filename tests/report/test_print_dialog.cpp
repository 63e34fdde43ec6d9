// The "Print Catalog" dialog: its screen, the choices, the list file name prompt and its rules,
// the printer set-up string and its codes, and the report example written through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/print_dialog.h"
#include "report/printer_output.h"
#include "report_fixture.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"

namespace {

// A test queues its keys first and then calls Dialog(), which runs to its end on them. The dialog
// has put the screen back by then, so its look is checked on the screens the key source recorded,
// not on the live one. keys_ only borrows that source.
class PrintDialogTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    BuildPrintDialogMenus();
    keys_ = &UseRecordingKeys();
  }
  RecordingKeys& Keys() { return *keys_; }
  // The box's top left corner is column 40, row 15, which is why the dumps below read rows 15 to
  // 20 from column 40.
  void Dialog() { PrintCatalog(list_, 40, 15); }
  RecordingKeys* keys_ = nullptr;
};

// A set-up string is stored count first: setup[0] says how many codes follow from index 1, so 21
// bytes hold at most 20 codes. {2, 27, 69} gives {27, 69}. A count above 20 would run past the
// array.
std::vector<uint8_t> Bytes(const std::array<uint8_t, 21>& setup) {
  return std::vector<uint8_t>(setup.begin() + 1, setup.begin() + 1 + setup[0]);
}

TEST(SetupString, TypedCodesBecomeBytes) {
  struct Case {
    std::string text;
    std::vector<uint8_t> bytes;
    bool valid;
  };
  // "#" starts a number, hexadecimal after "$"; "~" takes the next character as it stands; blanks
  // and "+" only separate. A bad number makes the text invalid but keeps the codes before it, so
  // "#27 #300" still yields 27. Text beyond 20 codes is cut without an error, as the 25 letters
  // show.
  const Case cases[] = {
      {"#27 E", {27, 69}, true},
      {"#27+#15", {27, 15}, true},
      {"~#", {35}, true},
      {"#27 #300", {27}, false},
      {"#$1b+#$0C", {27, 12}, true},
      {"#0000000065", {65}, true},
      {"#-1", {}, false},
      {"#", {}, false},
      {"#12x", {}, false},
      {"~", {}, true},
      {"~ ~+~~", {' ', '+', '~'}, true},
      {"AB CD+EF", {'A', 'B', 'C', 'D', 'E', 'F'}, true},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
                                     'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T'}, true},
      {"", {}, true},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 21> setup{};
    EXPECT_EQ(ReadSetupString(c.text, setup), c.valid) << c.text;
    EXPECT_EQ(Bytes(setup), c.bytes) << c.text;
  }
  // Positions past a new, shorter string keep what they held.
  std::array<uint8_t, 21> setup{};
  ReadSetupString("ABC", setup);
  // After "ABC" the array begins 3, 'A', 'B', 'C'; "x" changes only the first two entries to 1,
  // 'x'. Whoever reads the array must stop at the count.
  ReadSetupString("x", setup);
  EXPECT_EQ(setup[0], 1);
  EXPECT_EQ(setup[2], 'B');
  // Each code is right-aligned in three columns with a blank after it: 27 gives " 27 " and 69
  // gives " 69 ".
  EXPECT_EQ(SetupCodesText({2, 27, 69}), " 27  69 ");
  EXPECT_EQ(SetupCodesText({3, 0, 7, 255}), "  0   7 255 ");
  EXPECT_EQ(SetupCodesText({}), "");
}

TEST(ListFileNames, MadeOfWhatWasTyped) {
  // Letters become capitals and ".LST" is added only when no dot was typed. The first blank or
  // brace stays but ends the name: "my list" is cut to "MY " and then gets ".LST". A blank or Esc
  // right at the start leaves nothing usable, so the default is taken.
  const std::pair<std::string, std::string> cases[] = {
      {"mylist", "MYLIST.LST"}, {"out.txt", "OUT.TXT"}, {"", "DVLOG.LST"}, {" x", "DVLOG.LST"},
      {"my list", "MY .LST"},   {"a.b.c", "A.B.C"},     {"x.", "X."},      {"{x}", "{.LST"},
      {"\x1b", "DVLOG.LST"},
  };
  for (const auto& [input, name] : cases) EXPECT_EQ(ListFileName(input, "DVLOG.LST"), name) << '"' << input << '"';
  // The directory goes first, up to the last "\\" or "/", and then the rest is cut at its first
  // dot. In that order the dot of "DIR.D" does no harm, while "X.Y.Z" shrinks to "X".
  const std::pair<std::string, std::string> defaults[] = {
      {"C:\\CAT\\DVLOG.CAT", "DVLOG.LST"}, {"DVLOG.CAT", "DVLOG.LST"}, {"NOEXT", "NOEXT.LST"},
      {"A:\\X.Y.Z", "X.LST"}, {"C:\\DIR.D\\CAT", "CAT.LST"},
      // A host path from the command line, "/" between its parts as DOS takes it too.
      {"/HOME/ME/MY.DIR/CAT.CAT", "CAT.LST"}, {"C:\\CATS/OLD.V1\\DISKS.CAT", "DISKS.LST"},
  };
  for (const auto& [catalogName, name] : defaults) EXPECT_EQ(DefaultListFileName(catalogName), name) << catalogName;
}

TEST_F(PrintDialogTest, TheDialogShowsItsBoxMenuAndSetUpString) {
  const int16_t menuText = settings.colors[kMenuText];
  const uint8_t bar = BarAttr;
  Keys().Add(LetterKey('n'));
  Dialog();
  const std::string shown = Keys().screens.at(0);
  // The line character takes several bytes in UTF-8, so std::string(n, c) cannot repeat it. Seven
  // dashes, the 15 characters of the title and seven more fill the 29 columns between the corners.
  auto dashes = [](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "─";
    return out;
  };
  EXPECT_EQ(DumpCells(shown, 40, 15, 31), "┌" + dashes(7) + " Print Catalog " + dashes(7) + "┐");
  EXPECT_EQ(DumpCells(shown, 40, 16, 31), "│  <Y>es - to printer         │");
  EXPECT_EQ(DumpCells(shown, 40, 17, 31), "│  <D>isk - to disk file      │");
  EXPECT_EQ(DumpCells(shown, 40, 18, 31), "│  <N>o - abort operation     │");
  EXPECT_EQ(DumpCells(shown, 40, 19, 31), "│  <*> - change print codes   │");
  EXPECT_EQ(DumpCells(shown, 40, 20, 31), "└" + dashes(29) + "┘");
  EXPECT_EQ(DumpCells(shown, 2, 22, 8), " <NONE> ");
  EXPECT_EQ(DumpCells(shown, 3, 23, 76),
            "Printer Set Up String      (enter \"*\" to change ... ) " + std::string(8, ' ') + "<ESC> to abort");
  // The dialog's menu is drawn in the window's colours, its bar in the selection's; both are
  // put back when it ends, and so is the screen under the box.
  EXPECT_EQ(settings.colors[kMenuText], menuText);
  EXPECT_EQ(BarAttr, bar);
  EXPECT_EQ(ScreenText(40, 17, 31), std::string(31, ' '));

  settings.printerSetup = {2, 27, 69};
  // The first dialog's screen is still in the list, so the one shown at this wait has index 1.
  Keys().Add(keys::kEsc);
  Dialog();
  // The codes start at column 1, where the menu's frame is drawn again over the first blank.
  EXPECT_EQ(DumpCells(Keys().screens.at(1), 2, 22, 8), "27  69  ");
}

TEST_F(PrintDialogTest, ThePrinterPrintsEachTimeItIsChosen) {
  settings.printSummary = false;
  FillList(list_, {File("A.TXT", 1, 0)});
  for (KeyWord key : {LetterKey('N'), keys::kEsc, LetterKey('Y'), LetterKey('y')}) {
    Keys().Add(key);
    Dialog();
  }
  const std::string printed = Printed();
  // N and Esc print nothing; Y and y each print a report of one page, closed by one form feed.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 2);
  // Offset 0 also shows that an empty set-up string puts no bytes ahead of the header.
  EXPECT_EQ(printed.find("CATALOG LIST of DVLOG.CAT"), 0u);
}

TEST_F(PrintDialogTest, TheListFileIsNamedAsTyped) {
  settings.printSummary = false;
  catalog.fileName = "C:\\CAT\\DVLOG.CAT";
  FillList(list_, {File("A.TXT", 1, 0)});
  struct Case {
    std::string typed;  // after D, up to and with the key that ends the prompt
    std::string file;   // "" when nothing is written
    std::string listFile;
  };
  // The Esc case comes after "out.txt" and still expects DVLOG.LST: the name typed in one dialog
  // is not carried into the next, where the default comes from the catalogue's name again.
  const Case cases[] = {
      {"\r", "DVLOG.LST", "DVLOG.LST"},
      {"mylist\r", "MYLIST.LST", "MYLIST.LST"},
      {"out.txt\r", "OUT.TXT", "OUT.TXT"},
      {"gone\x1b", "", "DVLOG.LST"},
  };
  for (const Case& c : cases) {
    // The directory is emptied before each case, so the count of 0 or 1 below speaks for this run
    // alone.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) std::filesystem::remove(entry.path());
    Keys().Add(LetterKey('D'));
    Keys().AddText(c.typed);
    Dialog();
    EXPECT_EQ(settings.listFile, c.listFile) << c.typed;
    // Output to a file lasts for one dialog; the flag must be off again for whatever prints next.
    EXPECT_FALSE(ReportToFile) << c.typed;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), c.file.empty() ? 0 : 1) << c.typed;
    if (!c.file.empty()) {
      // Title, blank line, headings, rule and one file make five lines. Unlike a printed report,
      // the list file has no form feed at its end.
      EXPECT_EQ(SplitLines(dir_.Read(c.file)).size(), 5u) << c.typed;
    }
  }
  EXPECT_EQ(Printed(), "");
}

TEST_F(PrintDialogTest, TheReportExampleComesOutByteForByte) {
  FillList(list_, {File("README.TXT", 1234, Stamp(1992, 5, 7), "Read me first"), File("SETUP.EXE", 52310, Stamp(1991, 11, 21))});
  Keys().Add(LetterKey('d'));
  Keys().AddText("\r");
  Dialog();
  std::string title = "CATALOG LIST of DVLOG.CAT          DATE: " + TodayText();
  // "Page  1" takes the last 7 of 80 columns. A title of 49 characters needs 24 blanks: 49 + 24 +
  // 7 = 80. The title may not pass 73 characters, as the subtraction is unsigned.
  title += std::string(80 - 7 - title.size(), ' ') + "Page  1";
  // All lines but the second are padded to 80 columns. Names start in column 5, sizes end in 28,
  // dates end in 38 and comments start in 40, so both file lines agree although their sizes differ
  // in length.
  const std::string example = title + "\r\n" +
                              " \r\n" +
                              PadRight("    Filename            Size      Date   Comments", 80) + "\r\n" +
                              std::string(80, '-') + "\r\n" +
                              PadRight("    README.TXT          1234  05/07/92 Read me first", 80) + "\r\n" +
                              PadRight("    SETUP.EXE          52310  11/21/91", 80) + "\r\n";
  const std::string summary = "\r\n" + std::string(80, '-') + "\r\n\r\n  Summary of catalogue name: DVLOG.CAT\r\n\r\n" +
                              "     Total files:      2\r\n     Directories:      0\r\n\r\n" +
                              "       ZIP files:      0\r\n       ARC files:      0\r\n       LZH files:      0\r\n" +
                              "       PAK files:      0\r\n       ZOO files:      0\r\n       ARJ files:      0\r\n";
  EXPECT_EQ(dir_.Read("DVLOG.LST"), example + summary);
}

TEST_F(PrintDialogTest, ThePrintingBoxNamesTheListFile) {
  FillList(list_, {File("A.TXT", 1, 0)});
  // The list file cannot be made, so the box is on the screen while the failure waits.
  Keys().Add(LetterKey('D'));
  Keys().AddText("nosuch\\x\r");
  Keys().Add(keys::kEnter);
  Dialog();
  const std::string shown = Keys().screens.back();
  EXPECT_EQ(DumpCells(shown, 40, 16, 31), "╓──────── Print Menu ─────────╖");
  EXPECT_EQ(DumpCells(shown, 41, 17, 27), "         Printing ...      ");
  EXPECT_EQ(DumpCells(shown, 41, 18, 27), "        <ESC> to abort     ");
  // The 12 characters of the name leave 15 of the 27 columns blank, and the odd blank goes to the
  // left: 8 + 12 + 7.
  EXPECT_EQ(DumpCells(shown, 41, 19, 27), "        NOSUCH\\X.LST       ");
  EXPECT_EQ(DumpCells(shown, 40, 20, 31), "╙─────────────────────────────╜");
  EXPECT_NE(DumpCells(shown, 1, 23, 80).find("Press Any Key To Continue"), std::string::npos);
}

TEST_F(PrintDialogTest, ASetUpStringIsTypedAndABadNumberShowsErrorNextTime) {
  Keys().Add(CharKey('*'));
  Keys().AddText("#27 E\r");
  Dialog();
  EXPECT_EQ(Bytes(settings.printerSetup), (std::vector<uint8_t>{27, 69}));
  EXPECT_FALSE(setupError);
  EXPECT_TRUE(Keys().Showed("Enter Set-Up String to be sent to the printer below!"));

  Keys().Add(CharKey('*'));
  Keys().AddText("#27 #300\r");
  Dialog();
  // 300 does not fit in a byte. The error flag outlives the dialog, and the next one reads it to
  // choose what it shows.
  EXPECT_TRUE(setupError);
  EXPECT_EQ(Bytes(settings.printerSetup), std::vector<uint8_t>{27});

  Keys().Add(keys::kEsc);
  Dialog();
  EXPECT_EQ(DumpCells(Keys().screens.back(), 3, 23, 21), "<ERROR> Set Up String");
  EXPECT_EQ(DumpCells(Keys().screens.back(), 2, 22, 10), std::string(10, ' '));
  // The 27 kept from the bad string is gone once the dialog has been opened with the error set.
  EXPECT_EQ(settings.printerSetup[0], 0);

  // Esc at the prompt keeps what there was; a good string then clears the error.
  settings.printerSetup = {1, 'x'};
  // With the flag still on, the dialog would empty the string as it did above, and the 'x' could
  // not be seen to survive Esc.
  setupError = false;
  Keys().Add(CharKey('*'));
  Keys().Add(keys::kEsc);
  Dialog();
  EXPECT_EQ(Bytes(settings.printerSetup), std::vector<uint8_t>{'x'});
}

}  // namespace
