#pragma once
// A part of a DOS name that carries the real name of what it names beside its DOS name, so the
// file services find the very file or directory a catalogue entry was made of even when its
// DOS name now belongs to another (SYSLINUX and syslinux: whichever came last takes the alias).
// The logic writes such names for the services it calls; nothing shows them.
#include <string>
#include <string_view>

// The part: the DOS name, a mark no DOS or typed name holds (a control character), and the real
// name with its separators, colons and control bytes escaped, so the part stays one part of a path.
std::string WithRealName(std::string_view dosName, std::string_view realName);
// The DOS name and the real name of a part (real empty for a part that carries none).
void SplitRealName(std::string_view part, std::string& dosName, std::string& realName);
// A DOS path with the real names its parts carry taken out: the path as it is shown, and as a
// program is given it when it names nothing.
std::string WithoutRealNames(std::string_view dosPath);
