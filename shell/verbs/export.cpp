// dorvane export: every entry of the catalogue with everything the catalogue knows of it, as
// CSV or JSON lines in UTF-8, streamed from the file without the tree.
#include <string>

#include "platform/files/file_attributes.h"
#include "platform/files/mapped_file.h"
#include "shell/verbs/catalog_stream.h"
#include "shell/verbs/companion_names.h"
#include "shell/verbs/verb_run.h"
#include "shell/verbs/verb_text.h"
#include "shell/verbs/verbs.h"

namespace {

enum class Format { kCsv, kJson };

// Write refers to these by index and the CSV header prints them in this order, so moving a column
// here means reordering and renumbering the calls in Write.
constexpr const char* kColumns[] = {"volume", "disk", "path", "name", "real_name", "size",
                                    "date", "attributes", "category", "comment"};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// One entry's line, built in place.
class EntryWriter {
 public:
  explicit EntryWriter(Format format) : format_(format) {}

  void Header() {
    // Each JSON line carries its own keys, so only CSV gets a header.
    if (format_ != Format::kCsv) return;
    line_.clear();
    for (size_t i = 0; i < std::size(kColumns); ++i) {
      if (i) line_ += ',';
      line_ += kColumns[i];
    }
    line_ += "\r\n";
    WriteOut(line_);
  }

  // Columns must be written in index order with none left out: a CSV field is known only by its
  // place, so an absent value still goes through Null or Text to put its comma.
  void Write(std::string_view volumeName, std::string_view path, const StreamedNode& node, std::string_view realName) {
    const bool json = format_ == Format::kJson;
    const bool directory = (node.attr & attrs::kDirectory) != 0;
    line_.clear();
    if (json) line_ += '{';
    Text(0, LabelOf(volumeName), true);
    Key(1);
    AppendNumber(line_, node.diskNumber);
    Text(2, path, true);
    Text(3, node.name, true);
    if (realName.empty() && json) Null(4);
    else Text(4, realName, false);
    if (directory) {
      Null(5);
    } else {
      Key(5);
      AppendSize(line_, node.bytes);
    }
    Key(6);
    // The date goes straight into line_ without Text, so its JSON quotes are added here.
    if (json) line_ += '"';
    AppendDate(line_, node.stamp);
    if (json) line_ += '"';
    Key(7);
    AppendNumber(line_, node.attr);
    Text(8, Trimmed(node.category), true);
    // JSON tells a missing comment (null) from one that is present but empty (an empty string).
    if (!node.hasComment && json) Null(9);
    else Text(9, node.comment, true);
    line_ += json ? "}\n" : "\r\n";
    WriteOut(line_);
  }

 private:
  void Key(size_t column) {
    // The comma comes before every column but the first, so none trails: column 1 gives a comma
    // and "disk": in JSON, and the comma alone in CSV.
    if (column > 0) line_ += ',';
    if (format_ == Format::kJson) {
      line_ += '"';
      line_ += kColumns[column];
      line_ += "\":";
    }
  }
  // JSON's null; an empty field in CSV.
  void Null(size_t column) {
    Key(column);
    if (format_ == Format::kJson) line_ += "null";
  }
  // A text of the catalogue (CP437) or as stored (a real name).
  void Text(size_t column, std::string_view text, bool cp437) {
    Key(column);
    utf8_.clear();
    if (cp437) AppendCp437(utf8_, text); else AppendValidUtf8(utf8_, text);
    if (format_ == Format::kJson) AppendJsonString(line_, utf8_);
    else AppendCsvField(line_, utf8_);
  }

  Format format_;
  std::string line_, utf8_;
};

}  // namespace

int RunExport(VerbRun& run) {
  const std::string format = run.Args().Value("--format");
  if (format != "csv" && format != "json") return run.UsageError("--format is csv or json");
  if (!run.Args().Operands().empty()) return run.UsageError("export takes no operand");
  if (!run.NameCatalog()) return kExitUsage;
  MappedFile file;
  std::string why;
  if (!file.Open(run.CatalogHostPath(), why)) {
    run.Say(run.CatalogShownName() + ": " + why);
    return kExitUsage;
  }
  CompanionNames realNames;
  // A refused companion does not stop the export: the notice is said and NameOf gives empty names.
  realNames.Open(run.CatalogDosName(), file.Bytes());
  if (!realNames.Notice().empty()) run.Say(realNames.Notice());

  EntryWriter writer(format == "csv" ? Format::kCsv : Format::kJson);
  writer.Header();
  CatalogStream stream(file.Bytes());
  StreamedNode node;
  std::string_view volumeName, listingPath;
  while (stream.Next(node)) {
    // Nodes of depth 1 and 2 only set the volume name and listing path for the entries that follow
    // them; entries, at depth 3, are written.
    if (node.depth == 1) volumeName = node.name;
    if (node.depth == 2) listingPath = node.comment;
    if (node.depth != 3) continue;
    writer.Write(volumeName, PathBelowVolume(listingPath, volumeName.size()), node, realNames.NameOf(node.line));
  }
  if (!FinishOutput(run)) return kExitUsage;
  // A stream error is looked at only once the loop ends, so entries read before it have already
  // been written, and the exit code tells that the export is incomplete.
  if (stream.Failed()) {
    run.Say(run.CatalogShownName() + " line " + std::to_string(stream.ErrorLine()) + ": " + stream.Error());
    return kExitUsage;
  }
  return kExitOk;
}
