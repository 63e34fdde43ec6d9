#pragma once
// The verbs' output as the next tool reads it: UTF-8 always (the catalogue's CP437 texts
// converted, real names as stored with bytes that are no UTF-8 replaced), dates as
// YYYY-MM-DD HH:MM:SS, and the fields of tab-separated lines, JSON and CSV.
#include <cstdint>
#include <string>
#include <string_view>

// A packed DOS date and time as "1992-04-28 09:15:22".
std::string DateText(int32_t stamp);
void AppendDate(std::string& out, int32_t stamp);
void AppendNumber(std::string& out, int64_t value);
// A size as the whole number of bytes it is.
std::string SizeText(double bytes);
void AppendSize(std::string& out, double bytes);

// CP437 text as UTF-8.
void AppendCp437(std::string& out, std::string_view cp437);
// Bytes as stored (UTF-8 as a rule): each byte that is not part of a well-formed UTF-8
// character becomes U+FFFD, so the output stays UTF-8.
void AppendValidUtf8(std::string& out, std::string_view bytes);

// A field of a tab-separated line: UTF-8 text with each control character (a tab or line end
// would break the line) shown as "?".
void AppendTabField(std::string& out, std::string_view utf8);
// A JSON string of UTF-8 text, quotes included.
void AppendJsonString(std::string& out, std::string_view utf8);
// A CSV field (RFC 4180): quoted, quotes doubled, when it holds a comma, a quote or a line end.
void AppendCsvField(std::string& out, std::string_view utf8);

// The volume's label of a volume name ("WORK:" gives "WORK"), and the path of a listing below
// its volume ("WORK:\DOCS" gives "\DOCS", "WORK:" gives "\").
std::string_view LabelOf(std::string_view volumeName);
std::string_view PathBelowVolume(std::string_view listingPath, size_t volumeNameLength);
