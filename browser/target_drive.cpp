#include "browser/target_drive.h"

#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "ui/drive_chooser.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"

namespace {

MenuBar driveMenu;

// Enter and Esc end the prompt, whichever key gives their character.
bool EndsPrompt(KeyWord key) {
  const uint8_t ch = key & 0xFF;
  return ch == keys::kEnterChar || ch == keys::kEscChar;
}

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
  DriveChooser drive(currentDrive);
  settings.targetDrive = drive.Shown();
  KeyWord key = 0;
  do {
    TheScreen().WriteString(3, 20, prompt + drive.Shown() + ":", ScreenAttr());
    key = driveMenu.Run();
    // A typed letter is taken as it is; the arrows go on from where they were.
    const char ch = static_cast<char>(key & 0xFF);
    if (!drive.Step(key) && ch >= 'A' && ch <= 'Z') drive.Show(std::string(1, ch));
    settings.targetDrive = drive.Shown();
    currentDrive = drive.Shown();
  } while (!EndsPrompt(key));
  return key;
}
