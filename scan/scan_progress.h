#pragma once
// The progress of a volume read, in the read-disks dialog: "Directory:" on row 15 with the
// directory or archive being read, "Volume   :" on row 16 with the volume's name. The walk, the
// archive readers and the dialog all write these rows through here.
#include <functional>
#include <string>

// The two rows' labels, as a read begins.
void ShowScanLabels();
// The volume's name, or "<no volume label>" for an empty one.
void ShowScanVolume(const std::string& name);
// The path of the directory or archive being read (the rest of the row blanked).
void ShowScanDirectory(const std::string& path);
// Brings the terminal up to date with the rows a few times a second (every time when forced):
// the scan reads no keys, so nothing would show until it ends, and a flush after every
// directory would cost more than the scan.
void FlushScanProgress(bool force = false);
// Called at each of those times too, for a caller that shows the progress elsewhere (the
// shell's add, on stderr); empty for none.
extern std::function<void()> scanProgressHook;
