// Entry point of the upgrade launcher.
#include "upgrade/upgrade.h"

int main(int argc, char** argv) { return RunUpgrade(argc, argv); }
