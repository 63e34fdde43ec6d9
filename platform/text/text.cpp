// Upper case, padding and cutting of CP437 strings.
#include "platform/text/text.h"

std::string UpperCaseWhole(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(UpCaseChar(static_cast<uint8_t>(c)));
  return out;
}

std::string UpperCase(const std::string& s) { return UpperCaseWhole(std::string_view(s).substr(0, kTextCapacity)); }

std::string PadRight(const std::string& s, int width) {
  // A negative width would become a huge size_t in the casts below.
  if (width <= 0) return "";
  std::string out = s.substr(0, static_cast<size_t>(width));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

std::string PadLeft(const std::string& s, int width) {
  // The width test also keeps the subtraction below from wrapping: "7" at width 3 gets two blanks,
  // while "1234" comes back as it is.
  if (width <= 0 || static_cast<int>(s.size()) >= width) return s;
  return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

std::string Cut(const std::string& text, size_t max) {
  return text.size() <= max ? text : text.substr(0, max);
}
