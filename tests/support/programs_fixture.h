#pragma once
// The fixture of the tests that start programs: a temporary directory as drive C: and the
// current directory, with a private PATH; the process directory and the environment are put
// back afterwards. ProgramsSandbox is the same for a fixture that has a base of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/drives/drives.h"
#include "support/harness.h"

class ProgramsSandbox {
 public:
  // Takes the process directory and the environment in hand: dir/bin the only PATH, dir/work
  // the current directory, drive C: dir. Call after FreshPlatform.
  explicit ProgramsSandbox(const TempDir& dir) : dir_(dir) {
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
  ~ProgramsSandbox() {
    std::filesystem::current_path(oldCwd_);
    for (const auto& [name, value] : savedEnv_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  ProgramsSandbox(const ProgramsSandbox&) = delete;
  ProgramsSandbox& operator=(const ProgramsSandbox&) = delete;

  // A shell script that can be run as a program.
  void Script(const std::string& relative, const std::string& body) {
    dir_.Write(relative, "#!/bin/sh\n" + body + "\n");
    chmod((dir_ / relative).c_str(), 0755);
  }
  std::string Log() const { return dir_.Read("log.txt"); }
  std::string LogPath() const { return (dir_ / "log.txt").string(); }

 private:
  const TempDir& dir_;
  std::filesystem::path oldCwd_;
  std::map<std::string, std::optional<std::string>> savedEnv_;
};

class ProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    sandbox_.emplace(dir_);
  }
  void TearDown() override {
    sandbox_.reset();
    FreshPlatform();
  }
  void Script(const std::string& relative, const std::string& body) { sandbox_->Script(relative, body); }
  std::string Log() const { return sandbox_->Log(); }
  std::string LogPath() const { return sandbox_->LogPath(); }

  TempDir dir_;
  std::optional<ProgramsSandbox> sandbox_;
};
