#include "ui/file_pick_list.h"

#include <algorithm>
#include <vector>

#include "platform/dir_search.h"
#include "platform/drives.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "ui/frame.h"
#include "ui/screen_helpers.h"

namespace {

constexpr int kCellWidth = 14;  // a blank, twelve characters of name, a blank
// What the kit would hold a listed name in (its length byte and twelve characters).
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
  const size_t cut = mask.find_last_of("\\:");
  std::string dirPart = cut == std::string::npos ? "" : mask.substr(0, cut + 1);
  pattern = cut == std::string::npos ? mask : mask.substr(cut + 1);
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
    if (error == 2 || error == 3) return kPickPathNotFound;
    if (error != 18 && error != 0) return kPickCriticalError;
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

class PickWindow {
 public:
  PickWindow(int left, int top, int bottom, int columns, const PickListColours& colours)
      : left_(left), top_(top), bottom_(bottom), colours_(colours) {
    const int fit = std::max(1, (kScreenCols - left_ - 1) / kCellWidth);
    columns_ = std::clamp(columns, 1, fit);
    right_ = left_ + columns_ * kCellWidth + 1;
    rows_ = std::max(1, bottom_ - top_ - 1);
  }
  int Left() const { return left_; }
  int Right() const { return right_; }
  int Cells() const { return (right_ - left_ + 1) * (bottom_ - top_ + 1); }

  void Show(const std::vector<Entry>& entries, const std::string& header) {
    entries_ = &entries;
    selected_ = 0;
    firstRow_ = 0;
    header_ = header;
    DrawBox(left_, top_, right_, bottom_, colours_.window, FrameStyle::Single);
    DrawFrame(left_, top_, right_, bottom_, colours_.frame, FrameStyle::Single,
              " " + header_ + " ", colours_.header);
    DrawNames();
  }

  // Moves the selection; the view scrolls by rows to keep it visible.
  void Select(long index) {
    const long count = static_cast<long>(entries_->size());
    selected_ = static_cast<size_t>(std::clamp(index, 0L, count - 1));
    const long row = static_cast<long>(selected_) / columns_;
    if (row < firstRow_) firstRow_ = row;
    if (row >= firstRow_ + rows_) firstRow_ = row - rows_ + 1;
    DrawNames();
  }
  size_t Selected() const { return selected_; }
  int Columns() const { return columns_; }
  int Page() const { return rows_ * columns_; }

  // Entry under a screen cell, or -1.
  long EntryAt(int col, int row) const {
    if (col <= left_ || col >= right_ || row <= top_ || row >= bottom_) return -1;
    const long index = (firstRow_ + (row - top_ - 1)) * columns_ + (col - left_ - 1) / kCellWidth;
    return index < static_cast<long>(entries_->size()) ? index : -1;
  }

 private:
  void DrawNames() {
    Screen& screen = TheScreen();
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < columns_; ++c) {
        const size_t index = static_cast<size_t>((firstRow_ + r) * columns_ + c);
        const int col = left_ + 1 + c * kCellWidth;
        const int row = top_ + 1 + r;
        if (index >= entries_->size()) {
          screen.WriteString(col, row, std::string(kCellWidth, ' '), colours_.window);
          continue;
        }
        const Entry& entry = (*entries_)[index];
        const bool on = index == selected_;
        const uint8_t attr = entry.directory ? (on ? colours_.altHighlight : colours_.altNormal)
                                             : (on ? colours_.selection : colours_.window);
        const std::string shown = entry.directory ? entry.name + "\\" : entry.name;
        screen.WriteString(col, row, " " + PadRight(shown, kCellWidth - 1), attr);
      }
    }
  }

  int left_, top_, right_ = 0, bottom_;
  int columns_ = 1, rows_ = 1;
  long firstRow_ = 0;
  size_t selected_ = 0;
  const PickListColours& colours_;
  const std::vector<Entry>* entries_ = nullptr;
  std::string header_;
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
  const int64_t heapNeeded = 2 * static_cast<int64_t>(window.Cells()) +
                             kEntryHeapBytes * static_cast<int64_t>(entries.size());
  if (heapNeeded >= HeapFree()) return kPickNoMemory;
  HeapCharge(heapNeeded);
  int64_t charged = heapNeeded;

  Screen& screen = TheScreen();
  const CursorState cursor = screen.Cursor();
  const auto saved = screen.SaveRect(window.Left(), top, window.Right(), bottom);
  HideCursor();
  window.Show(entries, JoinPath(dir, pattern));

  Keyboard& keyboard = TheKeyboard();
  status = kPickLeft;
  for (;;) {
    const KeyWord key = keyboard.ReadKey();
    const long at = static_cast<long>(window.Selected());
    bool choose = false;
    bool up = false;
    switch (key) {
      case keys::kRight: window.Select(at + 1); break;
      case keys::kLeft: window.Select(at - 1); break;
      case keys::kDown: window.Select(at + window.Columns()); break;
      case keys::kUp: window.Select(at - window.Columns()); break;
      case keys::kPgDn: window.Select(at + window.Page()); break;
      case keys::kPgUp: window.Select(at - window.Page()); break;
      case keys::kHome: window.Select(0); break;
      case keys::kEnd: window.Select(static_cast<long>(entries.size()) - 1); break;
      case keys::kEnter:
      case keys::kKeypadEnter: choose = true; break;
      case keys::kBackspace: up = true; break;
      case keys::kMouseLeft: {
        int col = 0, row = 0;
        keyboard.LastClick(col, row);
        const long hit = window.EntryAt(col, row);
        if (hit >= 0) {
          window.Select(hit);
          choose = true;
        }
        break;
      }
      default: {
        const uint8_t ch = UpCaseChar(static_cast<uint8_t>(key & 0xFF));
        if (ch > ' ' && ch != 27) window.Select(static_cast<long>(NextStartingWith(entries, window.Selected(), ch)));
        break;
      }
    }
    if (key == keys::kEsc || key == keys::kMouseRight) break;
    if (choose && !entries[window.Selected()].directory) {
      fileName = JoinPath(dir, entries[window.Selected()].name);
      status = kPickChosen;
      break;
    }
    if (choose || up) {
      std::string next = dir;
      if (up || entries[window.Selected()].name == "..")
        next = ParentOf(dir);
      else
        next = JoinPath(dir, entries[window.Selected()].name);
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

  screen.RestoreRect(window.Left(), top, window.Right(), bottom, saved);
  screen.Cursor() = cursor;
  HeapRelease(charged);
  return status;
}
