#pragma once
// What the tests of the whole main loop share: drive C: as a fresh scratch directory, a start-up
// without the title screen over a definitions file written there, and the main loop run until
// the script's keys run out.
#include <gtest/gtest.h>

#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/settings.h"
#include "shell/definitions_file.h"
#include "shell/main_screen.h"
#include "support/harness.h"

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    MapDrive('C', dir_.Path().string());
    SelectDrive('C');
    ChangeDirectory("C:\\");
    DiscardIoResult();
  }
  // Start-up without the title screen.
  void StartQuietly() {
    settings.titleScreen = false;
    WriteDefinitions("C:\\DVXLOG.DEF");
    StartUp();
  }
  // Runs the main loop until the script runs out; true when the loop ended by itself.
  bool RunLoop() {
    try {
      MainMenuLoop();
      return true;
    } catch (const KeysExhausted&) {
      return false;
    }
  }
  TempDir dir_;
};
