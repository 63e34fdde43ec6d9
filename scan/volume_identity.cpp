/*
 * Settles the name and disk number of a newly read volume before it joins the catalogue.
 * FindConflict reports a clash with a catalogued volume, and the functions after it resolve one by
 * changing the new node: LabelDialog renames it, RenumberVolume renumbers its tree, UpdateVolume
 * has it take over from the old volume. They share the global catalog and settings and draw on the
 * dialog's rows. PrefixListingPaths needs the final name, so it comes after these.
 */
#include "scan/volume_identity.h"

#include <unordered_set>

#include "catalog/catalog.h"
#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/settings.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"
#include "scan/volume_settling.h"
#include "ui/failure_boxes.h"
#include "ui/frame.h"
#include "ui/line_editor.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/saved_area.h"
#include "ui/screen_helpers.h"
#include "ui/yes_no_menu.h"

namespace {


void Write(int col, int row, const std::string& text, uint8_t attr) {
  TheScreen().WriteString(col, row, text, attr);
}

}  // namespace

VolumeConflict FindConflict(const CatalogNode* volume) {
  VolumeConflict conflict;
  const std::string name = volume->Name();
  CatalogNode* found = FindVolume(settings.nextDiskNumber, name, catalog.root);
  if (!found) return conflict;
  conflict.sameName = found->name == name;
  // With next number 7, a new GAMES: against a catalogued TOOLS: numbered 7 sets sameNumber alone;
  // where duplicates are allowed neither flag is set and conflict.volume stays null.
  conflict.sameNumber = !settings.allowDuplicates && found->diskNumber == settings.nextDiskNumber;
  if (conflict.sameName || conflict.sameNumber) conflict.volume = found;
  return conflict;
}

bool LabelRefused(const std::string& text) {
  return text.find_first_of(kLabelRefusedCharacters) != std::string::npos;
}

std::string GenerateLabel() {
  // One pass over the volumes, not one per number tried: catalogues may hold thousands.
  std::unordered_set<std::string> taken;
  if (catalog.root) {
    for (CatalogNode* v = catalog.root->child; v; v = v->next) taken.insert(v->Name());
  }
  // With the stem DISK, and DISK001: and DISK002: taken, this returns DISK003:; from 1000 on the
  // number simply grows longer.
  for (long i = 1;; ++i) {
    std::string number = std::to_string(i);
    if (i < 10) number = "00" + number; else if (i < 100) number = "0" + number;
    const std::string label = settings.autoDiskName + number + ":";
    if (!taken.count(label)) return label;
  }
}

bool LabelDialog(CatalogNode* volume) {
  const uint8_t attr = WindowAttr();
  ClearArea(12, 12, 67, 19, kWindowBackground);
  WriteAttr = attr;
  const std::string name = volume->Name();
  Write(13, 12, name == kUnlabelledVolume ? "This volume has no label" : "Current volume label is " + name, attr);
  Write(13, 13, "Enter a new label name or press <ENTER>", attr);
  Write(13, 14, "to generate a unique label: ", attr);
  TheScreen().GotoXY(41, 14);
  std::string text;
  EditLine(text, 11);
  if (LastEditKey == edit_keys::kEsc) return false;
  if (LabelRefused(text)) {
    AbortBox("Label not valid .. only ~!%^&().{}' and alphabetic characters");
    return false;
  }
  std::string label = UpperCase(text + ":");
  if (label == kUnlabelledVolume) label = GenerateLabel();
  Write(41, 14, label, attr);
  Write(19, 16, "Write label to disk? (Y/N)", attr);
  ClearMenuRows();
  const YesNo answer = AskYesNo(true);
  if (answer == YesNo::kEscape) return false;
  if (answer == YesNo::kYes) WriteVolumeLabel(label);
  // Reached on No as well, and after a failed write: the node's name changes whatever the disk
  // holds.
  volume->name.Set(label);
  return true;
}

void WriteVolumeLabel(const std::string& label) {
  const uint8_t attr = WindowAttr();
  Write(19, 16, "     Writing label to disk   ", WindowBlinkAttr());
  // Without a colon find gives npos, and substr then keeps the whole label.
  std::string text = label.substr(0, label.find(':'));
  text = Cut(text, 11);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const char drive = CurrentDriveLetter();
  std::string present;
  // Read before the write, so that the failure box can tell relabelling from a first label.
  const bool existed = ReadDriveLabel(drive, present);
  if (!WriteDriveLabel(drive, text)) {
    DiscardIoResult();  // the box below is the report; later file operations must not stay blocked
    AbortBox(existed ? "Volume relabel process failed" : "Volume label write failed");
  }
  WriteAttr = attr;
}

void UpdateVolume(CatalogNode* volume) {
  const uint8_t attr = WindowAttr();
  Write(31, 18, "Updating volume...", WindowBlinkAttr());
  // The new volume must not be linked under the root yet, or this search could find the volume
  // itself.
  CatalogNode* old = FindChild(volume->Name(), catalog.root);
  if (old) {
    if (old->diskNumber != volume->diskNumber) {
      SavedArea saved(10, 10, 70, 20);
      DrawBox(13, 11, 63, 18, attr, FrameStyle::Single, "[ WARNING  ]", 0, 16);
      Write(21, 13, "This operation will change disk #" + std::to_string(old->diskNumber), attr);
      Write(21, 14, "                        to disk #" + std::to_string(volume->diskNumber), attr);
      Write(21, 16, "Press <ENTER> to complete ...", attr);
      Write(21, 17, "any other key will abort", attr);
      Write(39, 11, "!", WindowBlinkAttr());
      const KeyWord key = WaitKey();
      saved.Restore();
      // Any key but Enter keeps the catalogued number; the takeover below runs either way.
      if (key != keys::kEnter) volume->diskNumber = old->diskNumber;
    }
    TakeOverVolume(volume, old);
  }
  WriteAttr = attr;
}

void RenumberVolume(CatalogNode* volume) {
  const uint8_t attr = WindowAttr();
  Write(31, 16, "Renumbering Volume...", WindowBlinkAttr());
  NumberVolume(volume, settings.nextDiskNumber);
  WriteAttr = attr;
}

// Each listing holds its path as its comment: under GAMES:, \DOOM becomes GAMES:\DOOM and the
// empty start path becomes GAMES:. Run it once per volume, since a second pass would put the name
// in front again.
void PrefixListingPaths(CatalogNode* volume) {
  const std::string prefix = volume->Name();
  for (CatalogNode* listing = volume->child; listing; listing = listing->next) {
    listing->SetListingPath(prefix + listing->CommentText());
  }
}
