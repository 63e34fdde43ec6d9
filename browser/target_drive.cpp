#include "browser/target_drive.h"

#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"

namespace {

MenuBar driveMenu;

constexpr char kDriveLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kDriveCount = 26;

}  // namespace

void BuildDriveMenu() {
  BuildMenu(driveMenu, {},
            {
                {22, 2, 8, keys::kEnter, "Accept", "Accept the volume letter shown above and perform action from there."},
                {22, 12, 3, keys::kUp, "\x18", "Increment drive selection."},
                {23, 12, 3, keys::kDown, "\x19", "Decrement drive selection."},
                {23, 72, 7, keys::kEsc, "<ESC>", "Abort UpDate."},
            });
}

KeyWord TargetDrivePrompt(const std::string& prompt) {
  BuildDriveMenu();
  ClearMenuRows();
  std::string letter = currentDrive;
  settings.targetDrive = letter;
  int index = 0;
  if (letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z') index = letter[0] - 'A';
  KeyWord key = 0;
  uint8_t ch = 0;
  do {
    TheScreen().WriteString(3, 20, prompt + letter + ":", ScreenAttr());
    key = driveMenu.Run();
    ch = static_cast<uint8_t>(key & 0xFF);
    if (key == keys::kUp) {
      index = index == kDriveCount - 1 ? 0 : index + 1;
      letter = std::string(1, kDriveLetters[index]);
    } else if (key == keys::kDown) {
      index = index == 0 ? kDriveCount - 1 : index - 1;
      letter = std::string(1, kDriveLetters[index]);
    }
    // A typed letter is taken as it is; the arrows go on from where they were.
    if (ch >= 'A' && ch <= 'Z') letter = std::string(1, static_cast<char>(ch));
    settings.targetDrive = letter;
    currentDrive = letter;
  } while (ch != 13 && ch != 27);
  return key;
}
