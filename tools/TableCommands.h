#pragma once
// The gametool sub-commands of the game tables (paths are the system's):
//   table <Name> <rows.json> <out>
//       one table (a catalogue name or Prompt) from a JSON array of rows
//       (TableJson.h); the extension of <out> picks the form: ".xml", ".dbe"
//       (that XML as a single-file package) or ".db" (records made by the
//       client's reader from the same XML). A region table writes only its
//       group. The prompt table has only the ".xml" form.
//   tables <description.json> <folder> <db|xml|dbe>
//       {Name: rows, ...} written into <folder> (made when missing) under the
//       catalogue's file names; the region tables share "region_info" in the
//       XML forms; the prompt table is always "prompt.xml".
//   table-dump <Name> <file> [<key>]
//       reads <file> with the client's reader for its extension and prints
//       the records in record-list order as JSON (TableJson.h); with a key,
//       what the table's own look-up gives for it: a number for numeric ids
//       (low bits only, as the client looks up), a text, a group's records,
//       "a/b" for two-level keys. Exit 0; 3 when no record has the key; 1
//       when the reader refuses the file (its message on stderr).
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class DBTable;

namespace GameTools {

// Reads a table file (a system path) into the table with the client's
// reader for its extension (".xml", ".dbe", ".db"). UsageError for another
// extension; std::runtime_error with the reader's message when it refuses
// the file.
void ReadTableFile(const std::string& systemPath, DBTable& table);

// args[0] is the sub-command. The exit status, or -1 when args[0] is not a
// table command. Printed records go to `out`.
int RunTableCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same with `out` the standard output.
int RunTableCommand(const std::vector<std::string>& args, std::ostream& err);
// What `tables` writes, from the description's text: the files go into the
// system folder (made when missing) in the form "db", "xml" or "dbe".
// std::runtime_error for a bad description or a file that cannot be written.
void WriteTableFiles(std::string_view description, const std::string& folder, const std::string& form);

} // namespace GameTools
