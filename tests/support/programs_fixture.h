#pragma once
// The fixture of the tests that start programs: a temporary directory as drive C: and the
// current directory, with a private PATH; the process directory and the environment are put
// back afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/drives.h"
#include "support/harness.h"

class ProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    oldCwd_ = std::filesystem::current_path();
    for (const char* name : {"PATH", "PAGER", "COMSPEC", "SHELL", "PROMPT", "PS1"}) {
      const char* value = std::getenv(name);
      savedEnv_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::filesystem::create_directories(dir_ / "bin");
    std::filesystem::create_directories(dir_ / "work");
    setenv("PATH", (dir_ / "bin").c_str(), 1);
    unsetenv("PAGER");
    std::filesystem::current_path(dir_ / "work");
    MapDrive('C', dir_.Path().string());
    InitCurrentDirectories();
  }
  void TearDown() override {
    std::filesystem::current_path(oldCwd_);
    for (const auto& [name, value] : savedEnv_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    FreshPlatform();
  }
  // A shell script that can be run as a program.
  void Script(const std::string& relative, const std::string& body) {
    dir_.Write(relative, "#!/bin/sh\n" + body + "\n");
    chmod((dir_ / relative).c_str(), 0755);
  }
  std::string Log() const { return dir_.Read("log.txt"); }
  std::string LogPath() const { return (dir_ / "log.txt").string(); }

  TempDir dir_;
  std::filesystem::path oldCwd_;
  std::map<std::string, std::optional<std::string>> savedEnv_;
};
