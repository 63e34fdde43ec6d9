/*
 * Sorts the words given to a verb into options, checked against its rules, and operands. Parse
 * fills args_ in the order typed, with an operand kept under an empty option name, and the lookups
 * walk that list, so Parse has to run first. When it fails, args_ keeps what came before the
 * faulty word.
 */
#include "shell/verbs/verb_args.h"

namespace {

const OptionRule* Find(const std::vector<OptionRule>& rules, std::string_view name) {
  for (const OptionRule& rule : rules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

}  // namespace

bool VerbArgs::Parse(const std::vector<std::string>& words, const std::vector<OptionRule>& rules,
                     std::string& error) {
  args_.clear();
  bool optionsEnded = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A word with one dash, such as -x, is an operand too, and so is --json once a bare -- has
    // gone by.
    if (optionsEnded || word.size() < 2 || word.compare(0, 2, "--") != 0) {
      args_.push_back({std::string(), word});
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    // Without an equals sign substr takes the whole word; --a=b=c splits at the first one, giving
    // --a and b=c.
    const size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    const OptionRule* rule = Find(rules, name);
    if (!rule) {
      error = "unknown option " + name;
      return false;
    }
    VerbArg arg{name, std::string()};
    if (!rule->takesValue) {
      if (equals != std::string::npos) {
        error = name + " takes no value";
        return false;
      }
    } else if (equals != std::string::npos) {
      arg.value = word.substr(equals + 1);
    } else if (i + 1 < words.size()) {
      arg.value = words[++i];
    } else {
      error = name + " needs a value";
      return false;
    }
    // If twoWordValue is "by", then --sort by name gives the single value "by name", and so does
    // --sort=by name.
    if (rule->takesValue && !rule->twoWordValue.empty() && arg.value == rule->twoWordValue) {
      if (i + 1 >= words.size()) {
        error = name + " " + arg.value + " needs a value after it";
        return false;
      }
      arg.value += " " + words[++i];
    }
    args_.push_back(std::move(arg));
  }
  return true;
}

bool VerbArgs::Has(std::string_view option) const {
  for (const VerbArg& arg : args_) {
    if (arg.option == option) return true;
  }
  return false;
}

std::string VerbArgs::Value(std::string_view option, const std::string& fallback) const {
  std::string value = fallback;
  for (const VerbArg& arg : args_) {
    // The last one given wins; the fallback stays only when the option is absent.
    if (arg.option == option) value = arg.value;
  }
  return value;
}

std::vector<std::string> VerbArgs::Values(std::string_view option) const {
  std::vector<std::string> values;
  for (const VerbArg& arg : args_) {
    if (arg.option == option) values.push_back(arg.value);
  }
  return values;
}

std::vector<std::string> VerbArgs::Operands() const {
  std::vector<std::string> operands;
  for (const VerbArg& arg : args_) {
    if (arg.option.empty()) operands.push_back(arg.value);
  }
  return operands;
}
