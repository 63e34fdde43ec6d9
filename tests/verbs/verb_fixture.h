#pragma once
// Running a verb in the test's process, as the command line runs it, in a directory of its
// own, with what it wrote on standard output and standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/verbs/verbs.h"
#include "support/harness.h"

struct VerbOutcome {
  int code = -1;
  std::string out, err;
};

class VerbFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(home.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    addSourcesRead = nullptr;
  }

  // dorvane WORDS..., the first word the verb.
  VerbOutcome Run(std::vector<std::string> words) {
    words.insert(words.begin(), "dorvane");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    VerbOutcome outcome;
    const Verb* verb = FindVerb(words[1]);
    outcome.code = verb ? RunVerb(*verb, static_cast<int>(argv.size()) - 1, argv.data() + 1) : -1;
    std::fflush(stdout);
    outcome.out = testing::internal::GetCapturedStdout();
    outcome.err = testing::internal::GetCapturedStderr();
    return outcome;
  }

  // A directory below home that reads as a medium labelled label ("" for none).
  std::string Medium(const std::string& name, const std::string& label, const std::vector<std::string>& files) {
    for (const std::string& file : files) home.Write(name + "/" + file, "bytes of " + file);
    if (!label.empty()) home.Write(name + "/.DVLABEL", label + "\n");
    std::filesystem::create_directories(home / name);
    return (home / name).string();
  }

  std::string Catalogue() const { return (home / "DVLOG.CAT").string(); }

  TempDir home;

 private:
  std::filesystem::path previous_;
};
