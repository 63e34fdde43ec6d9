#pragma once
// The browser's screens under scripted keys: a catalogue built in memory, the menus built, and
// a screen run until its keys run out, so the screen can be read where it waits for the next.
#include <functional>
#include <string>
#include <vector>

#include "browser/browse.h"
#include "browser/browser_state.h"
#include "browser_fixture.h"
#include "platform/terminal/keyboard.h"
#include "ui/palette.h"
#include "ui/yes_no_menu.h"

class BrowserScreenTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    BuildBrowserMenus();
    BuildYesNoMenu();
  }
  // Runs the screen; it must stop waiting for a key the script does not have.
  static void RunUntilKeysEnd(const std::function<void()>& screen) {
    try {
      screen();
      ADD_FAILURE() << "the screen returned before its keys ran out";
    } catch (const KeysExhausted&) {
    }
  }
  static void Type(const std::string& text) { Keys().AddText(text); }
  static void Press(std::initializer_list<KeyWord> keys) {
    for (KeyWord key : keys) Keys().Add(key);
  }
  // A volume WORK: (disk 1) with a root listing holding F01.TXT .. Fnn.TXT.
  CatalogNode* Files(int n, const std::string& volumeName = "WORK:") {
    CatalogNode* volume = Volume(volumeName, 1);
    CatalogNode* listing = Listing(volume, volumeName);
    for (int i = 1; i <= n; ++i) {
      const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
      Entry(listing, "F" + number + ".TXT", 32, i * 100);
    }
    return listing;
  }
  static void MarkRemoved(CatalogNode* node) {
    node->name.Set(kDeletedName);
    node->bytes = 0;
    node->stamp = 0;
  }
  // The entry rows of a first-level box (rows 3 to 14), trimmed.
  static std::vector<std::string> BoxRows(int col = 1, int row = 1) {
    std::vector<std::string> rows;
    for (int r = row + 2; r <= row + 13; ++r) {
      std::string text = ScreenText(col + 1, r, 20);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      rows.push_back(text);
    }
    return rows;
  }
  // The row of the level's box that holds the bar (select colours), counted from 1; 0 none.
  static int BarRow(int col = 1, int row = 1) {
    int found = 0;
    for (int i = 0; i < 12; ++i)
      if (ScreenAttr(col + 1, row + 2 + i) == SelectAttr()) found = found ? -1 : i + 1;
    return found;
  }
};
