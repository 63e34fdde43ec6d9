#include "ui/drive_chooser.h"

namespace {

constexpr int kLetters = 26;

}  // namespace

DriveChooser::DriveChooser(const std::string& shown) : letters_({}, kLetters), shown_(shown) {
  if (shown.size() == 1 && shown[0] >= 'A' && shown[0] <= 'Z') letters_.Select(shown[0] - 'A');
}

bool DriveChooser::Step(KeyWord key) {
  if (!letters_.MoveByKey(key, kIncrementKeys)) return false;
  shown_.assign(1, static_cast<char>('A' + letters_.Selection()));
  return true;
}
