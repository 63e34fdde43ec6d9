#pragma once
// The words after a verb: its options ("--name", "--name VALUE", "--name=VALUE") and its
// operands, in the order given; "--" ends the options.
#include <string>
#include <string_view>
#include <vector>

struct OptionRule {
  std::string_view name;       // with its dashes: "--catalog"
  bool takesValue = false;
  // A value that takes the next word too ("--numbering manual 7"): the two joined by a blank.
  std::string_view twoWordValue = {};
};

// One word of the command line: an option with its value, or an operand (option empty).
struct VerbArg {
  std::string option;
  std::string value;
};

class VerbArgs {
 public:
  // False with a one-line message for an option the verb does not know or a value missing.
  bool Parse(const std::vector<std::string>& words, const std::vector<OptionRule>& rules, std::string& error);
  bool Has(std::string_view option) const;
  // The value of the last one given, or fallback.
  std::string Value(std::string_view option, const std::string& fallback = std::string()) const;
  std::vector<std::string> Values(std::string_view option) const;
  std::vector<std::string> Operands() const;
  const std::vector<VerbArg>& InOrder() const { return args_; }

 private:
  std::vector<VerbArg> args_;
};
