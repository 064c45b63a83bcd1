/*
 * Converts game tables between JSON and their file forms. Writing goes from JSON text to rows to
 * file bytes: the XML text is built first, then wrapped as a package for .dbe or read back into
 * records for .db. Reading goes through ReadTable, which picks the reader by extension, and
 * table-dump prints the records or those a key finds. Handlers print through two shared stream
 * pointers, which RunTableCommandTo sets before dispatch and puts back afterwards.
 */
#include "tools/TableCommands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>

#include "Core/Pack/PatchPackage.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Window/MessageBox.h"
#include "data/Table/DBTable.h"
#include "data/Table/LoadingWordsTable.h"
#include "data/Table/TableReaders.h"
#include "tools/CommandLine.h"
#include "tools/PackageWriter.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace GameTools {

namespace {

// The streams of the command being run (RunNamedCommand passes none).
std::ostream* g_out = &std::cout;
std::ostream* g_err = &std::cerr;

enum class Form { Xml, Dbe, Db };

Form FormOfName(std::string name, const char* what) {
  // The cast to unsigned char matters because tolower is undefined for negative char values. The
  // name is lowered before the comparisons, so "XML" and "xml" give the same form.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (name == "xml")
    return Form::Xml;
  if (name == "dbe")
    return Form::Dbe;
  if (name == "db")
    return Form::Db;
  throw UsageError(std::string("bad ") + what + ": " + name);
}

Form FormOfPath(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // extension() keeps its dot, so ".DB" becomes "DB" here; a path without an extension leaves an
  // empty name, which FormOfName refuses.
  if (!extension.empty())
    extension.erase(0, 1);
  return FormOfName(extension, "extension (.xml, .dbe or .db)");
}

const TableSpec& Spec(const std::string& name) {
  const TableSpec* tableSpec = FindTableSpec(name);
  if (!tableSpec) {
    std::string names;
    for (const TableSpec& known : TableCatalogue())
      names += std::string(names.empty() ? "" : ", ") + known.name;
    names += std::string(", ") + GetTableSpec(TableId::Prompt).name;
    throw UsageError("unknown table " + name + " (tables: " + names + ")");
  }
  return *tableSpec;
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Builds the whole file in memory. The two XML forms accept several tables that share a file, but
// the .db form writes only the first, so a caller wanting .db must pass one table.
std::vector<uint8_t> FileBytes(std::span<const TableContent> tables, Form form) {
  switch (form) {
  case Form::Xml: return Bytes(TableXmlText(tables));
  case Form::Dbe: return BuildSingleFilePackage(AsBytes(TableXmlText(tables)));
  case Form::Db: break;
  }
  return TableDbBytes(*tables.front().tableSpec, *tables.front().rows);
}

int Table(const std::vector<std::string>& args) {
  if (args.size() != 4)
    throw UsageError("usage: table <Name> <rows.json> <out.xml|out.dbe|out.db>");
  const TableSpec& tableSpec = Spec(args[1]);
  // The form is settled before any row is read, and the bytes are complete before WriteAllBytes
  // runs, so bad rows do not touch the output file.
  const Form form = FormOfPath(args[3]);
  if (tableSpec.id == TableId::Prompt && form != Form::Xml)
    throw UsageError("the Prompt table has only an .xml form");
  const TableRows rows = ParseTableRows(tableSpec, Text(ReadAllBytes(args[2])));
  const TableContent content{&tableSpec, &rows};
  WriteAllBytes(args[3], FileBytes(std::span<const TableContent>(&content, 1), form));
  return 0;
}

int Tables(const std::vector<std::string>& args) {
  if (args.size() != 4)
    throw UsageError("usage: tables <description.json> <folder> <db|xml|dbe>");
  WriteTableFiles(Text(ReadAllBytes(args[1])), args[2], args[3]);
  return 0;
}

// The XML text of a ".dbe" file: its first unpacked file up to its first NUL.
std::string DbeText(const std::string& systemPath) {
  PatchPackage package;
  if (!package.UnpackPackage(Os::FromSystemPath(systemPath), std::string()) || package.MemoryFiles().empty())
    throw std::runtime_error("cannot unpack " + systemPath);
  // The text is copied out before FreeMemoryFiles releases the package's data.
  std::string text(package.MemoryFiles().front().data);
  package.FreeMemoryFiles();
  return text;
}

// Reads the file into the table as the client reads a file of its extension.
template <class Table>
void ReadTable(const std::string& systemPath, Table& table) {
  const std::string path = Os::FromSystemPath(systemPath);
  bool read = false;
  switch (FormOfPath(systemPath)) {
  case Form::Xml: try { read = LoadFromXml(path, table);
    } catch (const TableLoadError& e) {
      throw std::runtime_error(Os::Utf8FromGbk(e.what()));
    }
    break;
  case Form::Dbe: read = LoadFromDbe(DbeText(systemPath), table); break;
  case Form::Db: {
    // The reader's boxes become the command's error text.
    std::string messages;
    // Clears the sink on any way out, including a throw from the reader. It is declared after
    // messages, so it is destroyed first and the sink never outlives the string it writes to.
    struct SinkScope {
      ~SinkScope() { Wnd::ClearMessageBoxSink(); }
    } scope;
    Wnd::SetMessageBoxSink([&](std::string_view text, std::string_view) { messages += Os::Utf8FromGbk(text); });
    read = LoadFromBin(path, table, true);
    // A message counts as failure even if the reader returned true.
    if (!messages.empty())
      throw std::runtime_error(messages);
    break;
  }
  }
  if (!read)
    throw std::runtime_error("the reader refused " + systemPath);
}

int64_t KeyNumber(const std::string& text) { return Number(text, INT64_MIN, INT64_MAX, "key"); }

// The records the table's own look-up gives for the key.
std::vector<const void*> LookUp(const DBTable& table, const std::string& key) {
  // A single-record look-up leaves its result in one, and a group fills found directly; a key that
  // matches nothing gives an empty list, which TableDump turns into status 3.
  std::vector<const void*> found;
  const void* one = nullptr;
  switch (table.Spec().keyKind) {
  case KeyKind::None: throw UsageError(std::string("the ") + table.Spec().name + " table has no key");
  case KeyKind::Number: one = table.FindByKey(KeyNumber(key)); break;
  case KeyKind::Text: one = table.FindByText(Os::GbkFromUtf8(key)); break;
  case KeyKind::Group:
    if (const std::vector<void*>* group = table.FindGroup(Os::GbkFromUtf8(key)))
      found.assign(group->begin(), group->end());
    break;
  case KeyKind::NumberPair: {
    const auto [first, second] = Pair(key, '/', "key (a/b)");
    one = table.FindByKeys(KeyNumber(first), KeyNumber(second));
    break;
  }
  case KeyKind::TextNumberPair: {
    // The last slash splits the key, so the text part may hold slashes itself: "a/b/3" looks up
    // text "a/b" with number 3.
    const size_t slash = key.rfind('/');
    if (slash == std::string::npos)
      throw UsageError("bad key (a/b): " + key);
    one = table.FindByKeys(Os::GbkFromUtf8(key.substr(0, slash)), KeyNumber(key.substr(slash + 1)));
    break;
  }
  }
  if (one)
    found.push_back(one);
  return found;
}

int Print(const RecordLayout& layout, const std::vector<const void*>& records) {
  *g_out << RecordsToJson(layout, records);
  return 0;
}

int TableDump(const std::vector<std::string>& args) {
  if (args.size() != 3 && args.size() != 4)
    throw UsageError("usage: table-dump <Name> <file> [<key>]");
  const TableSpec& tableSpec = Spec(args[1]);
  if (tableSpec.id == TableId::LoadingWords) {
    if (args.size() == 4)
      throw UsageError("the LoadingWords table has no key");
    LoadingWordsTable words;
    ReadTable(args[2], words);
    return Print(*tableSpec.layout, std::vector<const void*>(words.Texts().begin(), words.Texts().end()));
  }
  DBTable table(tableSpec);
  ReadTable(args[2], table);
  if (args.size() == 3)
    return Print(*tableSpec.layout, std::vector<const void*>(table.Records().begin(), table.Records().end()));
  const std::vector<const void*> found = LookUp(table, args[3]);
  if (found.empty()) {
    *g_err << "table-dump: no record for key " << args[3] << "\n";
    return 3;
  }
  return Print(*tableSpec.layout, found);
}

} // namespace

void WriteTableFiles(std::string_view description, const std::string& folder, const std::string& formName) {
  const Form form = FormOfName(formName, "form");
  const auto tables = ParseTableDescription(description);
  // One file per file name: the region tables share theirs in the XML forms.
  std::map<std::string, std::vector<TableContent>> files;
  // The map sorts by file name, so this list keeps the order in which names first appear, which is
  // the order of the parsed tables.
  std::vector<std::string> order;
  for (const auto& [tableSpec, rows] : tables) {
    // Prompt keeps its XML form whatever was asked: with "dbe" the others get .dbe names and
    // Prompt still gets .xml.
    const Form tableForm = tableSpec->id == TableId::Prompt ? Form::Xml : form;
    std::string name = tableForm == Form::Db
                           ? std::string(tableSpec->dbBase) + ".db"
                           : std::string(tableSpec->xmlBase) + (tableForm == Form::Xml ? ".xml" : ".dbe");
    if (!files.count(name))
      order.push_back(name);
    // The entry points at rows owned by tables, which therefore must outlive the writing loop.
    // With "xml" two region tables land under one name and are written as one file.
    files[name].push_back({tableSpec, &rows});
  }
  std::error_code ec;
  // The error code is dropped here; a folder that could not be made shows up when a file is
  // written into it.
  std::filesystem::create_directories(folder, ec);
  for (const std::string& name : order) {
    const std::vector<TableContent>& contents = files[name];
    const Form fileForm = contents.front().tableSpec->id == TableId::Prompt ? Form::Xml : form;
    WriteAllBytes((std::filesystem::path(folder) / name).string(), FileBytes(contents, fileForm));
  }
}

void ReadTableFile(const std::string& systemPath, DBTable& table) { ReadTable(systemPath, table); }

int RunTableCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Handlers have no stream parameters, so the streams reach them through the shared pointers, and
  // commands must run one at a time.
  g_out = &out;
  g_err = &err;
  const int status = RunNamedCommand(args, err, {{"table", Table}, {"tables", Tables}, {"table-dump", TableDump}});
  g_out = &std::cout;
  g_err = &std::cerr;
  return status;
}

int RunTableCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunTableCommandTo(args, std::cout, err);
}

} // namespace GameTools
