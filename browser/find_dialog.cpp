/*
 * Asks what to look for, turns the answer into a pattern or a limit, scans the list forward and
 * reports a miss. The menu's key decides which prompt is shown, and both prompts end in SearchList
 * with start 0, the place before the first entry. The answers travel in shared state, not in
 * arguments: maskBuffer holds the pattern, searchState the kind, the limit and the texts for
 * messages. They must be set before SearchList runs, and they outlast it so a search can be
 * repeated.
 */
#include "browser/find_dialog.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "browser/browser_state.h"
#include "browser/search.h"
#include "catalog/masks.h"
#include "platform/terminal/screen.h"
#include "ui/category_window.h"
#include "ui/line_editor.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

MenuBar findMenu;

// The soundeX item's key as typed; Run hands it back in capitals, as search_kinds names it.
constexpr KeyWord kSoundexItemKey = LetterKey('x');
// What EditLine leaves in the field after Esc.
const std::string kEscText(1, '\x1B');

bool IsSearchKind(KeyWord key) {
  using namespace search_kinds;
  return key == kFilenames || key == kComments || key == kFreeSpace || key == kSoundex || key == kCategory;
}

// Waits until Esc (or the right button) is read.
void WaitForEsc() {
  for (;;) {
    const KeyWord key = TheKeyboard().ReadKey();
    // Esc is matched on the low byte alone, whatever the high byte of the key word holds.
    if ((key & 0xFF) == keys::kEscChar || key == keys::kMouseRight) return;
  }
}

int64_t AskFreeSpace(const NodeList& list) {
  ClearMenuRows();
  WriteHighlighted(3, 22, " Enter Free Space required: ");
  searchState.freeSpaceText.clear();
  TheScreen().GotoXY(31, 22);
  EditLine(searchState.freeSpaceText, 10);
  double limit = 0;
  if (ParseFreeSpace(searchState.freeSpaceText, limit)) {
    searchState.freeSpaceLimit = limit;
  } else {
    // Text that is no number, Esc included, becomes limit 0, and the search still runs once the
    // message is closed.
    searchState.freeSpaceLimit = 0;
    WriteHighlighted(3, 22, " Invalid free space entry               ");
    WriteHighlighted(55, 23, " Press <ESC> to continue");
    WaitForEsc();
  }
  return SearchList(list, 0, search_kinds::kFreeSpace);
}

int64_t AskText(const NodeList& list, KeyWord kind) {
  ClearMenuRows();
  WriteHighlighted(3, 22, " Enter search string: ");
  TheScreen().GotoXY(25, 22);
  maskBuffer.clear();
  if (kind == search_kinds::kCategory) {
    // Only a category is picked here: no entry of the catalogue changes.
    std::string category;
    if (PickCategory(category)) maskBuffer = UpperCase(category);
  } else {
    EditLine(maskBuffer, 39);
    searchState.soundexTyped.clear();
    if (kind == search_kinds::kSoundex) {
      // The pattern becomes the code, so the typed text is kept apart for the messages to show.
      searchState.soundexTyped = maskBuffer;
      maskBuffer = SoundexCode(maskBuffer);
    } else {
      maskBuffer = UpperCase(maskBuffer);
    }
  }
  return SearchList(list, 0, kind);
}

std::string WholeNumber(double value) {
  char text[48];
  // Truncated first because %.0f rounds: 1500.7 gives 1500, not 1501. A figure too long for the
  // buffer is cut to 47 characters.
  std::snprintf(text, sizeof text, "%.0f", std::trunc(value));
  return text;
}

}  // namespace

void BuildFindMenu() {
  using namespace search_kinds;
  // Apart from soundeX, the item keys are the search kinds themselves, so the key Run returns can
  // go straight to SearchList.
  BuildMenu(findMenu, {},
            {
                {22, 9, 11, kFilenames, "Filenames", "Enter filename or filemask to find filename you want."},
                {22, 20, 10, kComments, "Comments", "Enter string to search for in COMMENTS of files or volumes."},
                {22, 30, 6, kFreeSpace, "Size",
                 "Enter a number. Dorvane will find volumes with FREE SPACE greater than this."},
                {22, 36, 9, kSoundexItemKey, "soundeX", "Soundex search filenames only"},
                {22, 45, 9, kCategory, "cateGory", "Find first occurence of file with the category you select."},
                {23, 72, 7, keys::kEsc, "<ESC>", "Abort this operation. "},
            });
}

bool ParseFreeSpace(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars refuses a leading "+", so it is skipped here; a "+" alone then leaves nothing
  // to read and fails.
  if (*first == '+') ++first;  // a sign the standard conversion takes, as it takes "-"
  if (first == last || *first == '+') return false;
  double parsed = 0;
  const auto [end, error] = std::from_chars(first, last, parsed);
  // The end check refuses trailing text such as "12k", and isfinite refuses "inf" and "nan", which
  // from_chars accepts. The caller's value is untouched on failure.
  if (error != std::errc() || end != last || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

int64_t FindDialog(const NodeList& list, int64_t position) {
  BuildFindMenu();
  ClearMenuRows();
  findMenu.Draw();
  // Fifteen blanks go first because the title fills only fourteen cells.
  TheScreen().WriteString(66, 20, std::string(15, ' '), ScreenAttr());
  TheScreen().WriteString(66, 20, "Find File Menu", ScreenAttr());
  KeyWord key = 0;
  do key = findMenu.Run();
  while (!IsSearchKind(key) && key != keys::kEsc);
  if (key == keys::kEsc) return position;
  if (key == search_kinds::kFreeSpace) return AskFreeSpace(list);
  return AskText(list, key);
}

int64_t SearchList(const NodeList& list, int64_t start, KeyWord kind) {
  searchState.searchKind = kind;
  if (kind == search_kinds::kFreeSpace) {
    // A free-space search always has its limit (0 for a figure that was no number): whatever
    // an earlier text search left in maskBuffer, an Esc there included, does not stop it.
    maskBuffer = Cut(searchState.freeSpaceText, kTextCapacity);
  } else if ((maskBuffer.empty() && searchState.freeSpaceText.empty()) || maskBuffer == kEscText) {
    return start;
  }
  const bool byName = kind == search_kinds::kFilenames || kind == search_kinds::kSoundex;
  const std::string& shown = kind == search_kinds::kSoundex ? searchState.soundexTyped : maskBuffer;
  WriteHighlighted(3, 22, std::string(" Searching ") + (byName ? "filenames" : "comments") + " for: " + shown);
  WriteAttr = ScreenAttr();

  const SearchQuery query{.kind = kind, .pattern = maskBuffer, .freeSpaceLimit = searchState.freeSpaceLimit};
  // A negative start is raised to 0 before the unsigned conversion, which would otherwise make it
  // a huge index. Getting from back means no hit.
  const uint32_t from = start < 0 ? 0 : static_cast<uint32_t>(start);
  const uint32_t hit = FindNextHit(list, from, query);
  if (hit != from) return hit;

  if (kind == search_kinds::kFreeSpace) {
    searchState.freeSpaceText = PadLeft(WholeNumber(searchState.freeSpaceLimit), 8);
    // The sentence overwrites maskBuffer only for the message below; the next free-space search
    // refills it from freeSpaceText, and the limit itself keeps its fraction.
    maskBuffer = Cut("Entry with greater than " + searchState.freeSpaceText + " bytes free ", kTextCapacity);
  }
  ClearMenuRows();
  const std::string message =
      kind == search_kinds::kSoundex ? searchState.soundexTyped + " not found" : maskBuffer + " not found.";
  WriteHighlighted(3, 22, message);
  WriteHighlighted(50, 23, "press <ESC> to continue");
  while (WaitKey() != keys::kEsc) {
  }
  return start;
}
