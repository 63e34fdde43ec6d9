#pragma once
// The drive letter a dialog is to act on (the disk to read, the disk on which an entry's file
// is now), stepped with Up and Down through A to Z, round the ends. What the dialog shows may
// also be a choice made another way (a letter typed, a path to read in place of a drive); the
// arrows then go on from the letter they had reached.
#include <string>

#include "platform/terminal/keyboard.h"
#include "ui/list_cursor.h"

class DriveChooser {
 public:
  // Shows the choice given; the arrows start from its letter, or from A when it is none.
  explicit DriveChooser(const std::string& shown);

  // The choice as shown.
  const std::string& Shown() const { return shown_; }
  // Up steps to the next letter, Down to the one before, and shows it; false (nothing
  // changed) for any other key.
  bool Step(KeyWord key);
  // Shows a choice made another way; the arrows stay where they were.
  void Show(const std::string& shown) { shown_ = shown; }

 private:
  ListCursor letters_;
  std::string shown_;
};
