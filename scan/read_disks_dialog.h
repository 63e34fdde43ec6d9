#pragma once
// The "Read disks into catalog" screen: the user feeds disks, drives or typed paths one after
// the other; each Enter reads one volume, settles its label and number and links it in.
#include <string>

// The label of the last volume added, without its colon ("<None>" at start-up).
extern std::string lastVolumeRead;
// What the last read could not list (how many directories, the first one), shown in the
// frame's free row until the next read; empty when nothing was left out.
extern std::string lastReadUnlisted;
// lastVolumeRead and lastReadUnlisted as the run starts.
void ResetReadDisksRunState();

// Builds the dialog's menus (read-disks, method and conflict menus) once, at start-up.
void BuildScanMenus();
// Runs the dialog until Esc; on leaving, the drive and directory are those it opened with.
void ReadDisksDialog();
// What AddVolume gives for a volume it could not read or that got no label.
inline const std::string kNoLabelText = "<no label>";
// Reads one volume from source (a drive letter, or "*" to ask for a path), resolves conflicts
// with the catalogue and links it under the root. Returns the volume's name as it stood at the
// end, or kNoLabelText when reading failed or the volume got no label.
std::string AddVolume(const std::string& source);
