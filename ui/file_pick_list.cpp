#include "ui/file_pick_list.h"

#include <algorithm>
#include <vector>

#include "platform/drives/drives.h"
#include "platform/files/dir_search.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"
#include "platform/text/dos_path.h"
#include "ui/frame.h"
#include "ui/list_cursor.h"
#include "ui/list_drawer.h"
#include "ui/saved_area.h"
#include "ui/screen_helpers.h"

namespace {

constexpr int kCellWidth = 14;  // a blank, twelve characters of name, a blank
// The heap charge of a listed name: its length byte and twelve characters.
constexpr int64_t kEntryHeapBytes = 13;

struct Entry {
  std::string name;
  bool directory = false;
};

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == ':')) return dir + name;
  return dir + "\\" + name;
}

// "X:\A\B" -> "X:\A"; "X:\A" -> "X:\".
std::string ParentOf(const std::string& dir) {
  const size_t slash = dir.find_last_of('\\');
  if (slash == std::string::npos) return dir;
  if (slash + 1 == dir.size()) return dir;  // already a root
  const size_t keep = (slash > 0 && dir[slash - 1] == ':') ? slash + 1 : slash;
  return dir.substr(0, keep);
}

// Splits a mask into its directory (full DOS path) and its last part.
void SplitMask(const std::string& mask, std::string& dir, std::string& pattern) {
  const DosPathParts parts = SplitDosPath(mask);
  std::string dirPart(parts.Folder());
  pattern = parts.FileName();
  if (pattern.empty()) pattern = "*.*";
  if (dirPart.empty()) {
    dir = CurrentDirectory();
    return;
  }
  // "X:" alone is the drive's current directory; "X:\A\" is the directory "X:\A".
  if (dirPart.size() > 1 && dirPart.back() == '\\' && dirPart[dirPart.size() - 2] != ':')
    dirPart.pop_back();
  if (dirPart.size() == 2 && dirPart[1] == ':') {
    dir = CurrentDirectory(static_cast<char>(UpCaseChar(static_cast<uint8_t>(dirPart[0]))));
    return;
  }
  dir = FullDosPath(dirPart);
}

// Reads one directory: the matching files, and every subdirectory. Returns a pick status.
int ListDirectory(const std::string& dir, const std::string& pattern, uint8_t attrSet,
                  std::vector<Entry>& entries) {
  entries.clear();
  DirSearch search;
  SearchRec rec;
  const uint8_t searchAttrs = static_cast<uint8_t>(attrSet | attrs::kDirectory);
  bool found = search.FindFirst(JoinPath(dir, "*.*"), searchAttrs, rec);
  if (!found) {
    const int error = search.DosError();
    if (error == kFileNotFound || error == kPathNotFound) return kPickPathNotFound;
    if (error != kNoMoreFiles && error != 0) return kPickCriticalError;
  }
  const bool listDirectories = (attrSet & attrs::kDirectory) != 0;
  for (; found; found = search.FindNext(rec)) {
    if (rec.name == ".") continue;
    if ((rec.attr & attrs::kVolumeId) != 0) continue;
    const bool isDir = (rec.attr & attrs::kDirectory) != 0;
    if (isDir) {
      if (listDirectories) entries.push_back({rec.name, true});
    } else if (DosWildcardMatch(pattern, rec.name)) {
      entries.push_back({rec.name, false});
    }
  }
  // ".." first, then the directories, then the files, each in name order.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.directory != b.directory) return a.directory;
    if ((a.name == "..") != (b.name == "..")) return a.name == "..";
    return a.name < b.name;
  });
  return entries.empty() ? kPickNoMatchingFiles : kPickChosen;
}

// The window: a frame with the directory and mask in its top line around a grid of names,
// scrolled by rows to keep the selection in view.
class PickWindow {
 public:
  PickWindow(int left, int top, int bottom, int columns, const PickListColours& colours)
      : left_(left),
        top_(top),
        bottom_(bottom),
        colours_(colours),
        cursor_(ShapeFor(left, top, bottom, columns)),
        drawer_(cursor_,
                {.left = left + 1, .top = top + 1, .cellWidth = kCellWidth,
                 .blank = {std::string(kCellWidth, ' '), colours.window}},
                [this](long index, bool selected) { return Cell(index, selected); }) {
    right_ = left_ + cursor_.Shape().columns * kCellWidth + 1;
  }
  PickWindow(const PickWindow&) = delete;
  PickWindow& operator=(const PickWindow&) = delete;
  int Left() const { return left_; }
  int Right() const { return right_; }
  ListCursor& Cursor() { return cursor_; }

  void Show(const std::vector<Entry>& entries, const std::string& header) {
    entries_ = &entries;
    cursor_.SetCount(static_cast<long>(entries.size()));
    cursor_.Select(0);
    DrawBox(left_, top_, right_, bottom_, colours_.window, FrameStyle::Single);
    DrawFrame(left_, top_, right_, bottom_, colours_.frame, FrameStyle::Single, " " + header + " ",
              colours_.header);
    drawer_.Invalidate();
    drawer_.ShowSelection();
  }
  // After the cursor moved.
  void ShowSelection() { drawer_.ShowSelection(); }
  // Entry under a screen cell, or -1.
  long EntryAt(int col, int row) const {
    if (col >= right_ || row >= bottom_) return -1;
    return drawer_.EntryAtCell(col, row);
  }

 private:
  static ListShape ShapeFor(int left, int top, int bottom, int columns) {
    const int fit = std::max(1, (kScreenCols - left - 1) / kCellWidth);
    return {.rows = std::max(1, bottom - top - 1), .columns = std::clamp(columns, 1, fit)};
  }
  ListCell Cell(long index, bool selected) const {
    const Entry& entry = (*entries_)[static_cast<size_t>(index)];
    const uint8_t attr = entry.directory ? (selected ? colours_.altHighlight : colours_.altNormal)
                                         : (selected ? colours_.selection : colours_.window);
    const std::string shown = entry.directory ? entry.name + "\\" : entry.name;
    return {" " + PadRight(shown, kCellWidth - 1), attr};
  }

  int left_, top_, right_ = 0, bottom_;
  const PickListColours& colours_;
  const std::vector<Entry>* entries_ = nullptr;
  ListCursor cursor_;
  ListDrawer drawer_;
};

// Next entry after `from` (wrapping) whose name begins with ch, or from itself.
size_t NextStartingWith(const std::vector<Entry>& entries, size_t from, uint8_t ch) {
  for (size_t step = 1; step <= entries.size(); ++step) {
    const size_t i = (from + step) % entries.size();
    if (!entries[i].name.empty() && UpCaseChar(static_cast<uint8_t>(entries[i].name[0])) == ch)
      return i;
  }
  return from;
}

}  // namespace

int PickFileName(const std::string& mask, uint8_t attrSet, int left, int top, int bottom,
                 int columns, const PickListColours& colours, std::string& fileName) {
  fileName.clear();
  std::string dir, pattern;
  SplitMask(mask, dir, pattern);
  pattern = UpperCase(pattern);

  std::vector<Entry> entries;
  int status = ListDirectory(dir, pattern, attrSet, entries);
  if (status != kPickChosen) return status;

  PickWindow window(left, top, bottom, columns, colours);
  int64_t charged = kEntryHeapBytes * static_cast<int64_t>(entries.size());
  if (SavedArea::HeapBytes(window.Left(), top, window.Right(), bottom) + charged >= HeapFree())
    return kPickNoMemory;
  SavedArea saved(window.Left(), top, window.Right(), bottom);
  HeapCharge(charged);

  Screen& screen = TheScreen();
  const CursorState cursor = screen.Cursor();
  HideCursor();
  window.Show(entries, JoinPath(dir, pattern));

  Keyboard& keyboard = TheKeyboard();
  ListCursor& list = window.Cursor();
  status = kPickLeft;
  for (;;) {
    const KeyWord key = keyboard.ReadKey();
    bool choose = false;
    bool up = false;
    if (list.MoveByKey(key, kGridKeys)) {
      window.ShowSelection();
    } else if (key == keys::kEnter || key == keys::kKeypadEnter) {
      choose = true;
    } else if (key == keys::kBackspace) {
      up = true;
    } else if (key == keys::kMouseLeft) {
      int col = 0, row = 0;
      keyboard.LastClick(col, row);
      const long hit = window.EntryAt(col, row);
      if (hit >= 0) {
        list.Select(hit);
        window.ShowSelection();
        choose = true;
      }
    } else {
      // A typed character goes to the next name that begins with it.
      const uint8_t ch = UpCaseChar(static_cast<uint8_t>(key & 0xFF));
      if (ch > ' ' && ch != 27) {
        list.Select(static_cast<long>(NextStartingWith(entries, static_cast<size_t>(list.Selection()), ch)));
        window.ShowSelection();
      }
    }
    if (key == keys::kEsc || key == keys::kMouseRight) break;
    const Entry& selected = entries[static_cast<size_t>(list.Selection())];
    if (choose && !selected.directory) {
      fileName = JoinPath(dir, selected.name);
      status = kPickChosen;
      break;
    }
    if (choose || up) {
      std::string next = dir;
      if (up || selected.name == "..")
        next = ParentOf(dir);
      else
        next = JoinPath(dir, selected.name);
      if (next == dir) continue;
      std::vector<Entry> nextEntries;
      // A directory that cannot be listed keeps the window where it was.
      if (ListDirectory(next, pattern, attrSet, nextEntries) != kPickChosen) {
        keyboard.Beep();
        continue;
      }
      const int64_t more = kEntryHeapBytes * static_cast<int64_t>(nextEntries.size()) -
                           kEntryHeapBytes * static_cast<int64_t>(entries.size());
      if (more > 0 && more >= HeapFree()) {
        keyboard.Beep();
        continue;
      }
      if (more > 0) HeapCharge(more); else HeapRelease(-more);
      charged += more;
      dir = next;
      entries.swap(nextEntries);
      window.Show(entries, JoinPath(dir, pattern));
    }
  }

  saved.Restore();
  screen.Cursor() = cursor;
  HeapRelease(charged);
  return status;
}
