#pragma once
// The upgrade launcher: starts DVCONV.EXE, shows UPGRADE.TXT with the viewer, erases DVINST.EXE.
int RunUpgrade(int argc, char** argv);
