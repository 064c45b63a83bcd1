#pragma once
// The three readers of a game table, one per kind of source file. Each adds
// what it reads to the table it is given (the manager hands it an empty
// one); the table's TableSpec says where the rows lie and how the records
// are laid out and filed.
//
// XML (TinyXML, GB2312 passed through untouched): the rows are the first
// element named as the tableSpec's first row under its root (and group) element,
// and every following sibling element whatever its name; comments and text
// between them are skipped. Each row becomes one zero-filled record whose
// fields are read from the attributes of the same name (FieldConversion.h);
// attributes the layout does not name are ignored, a missing one leaves its
// field zero, a row without its key attributes is filed under 0 or "".
// Loading words: each row with a "Content" attribute adds one 4096-byte text
// (cut to 4095 bytes, never inside a two-byte character); other rows add
// nothing.
//
// ".db" files: [u32 unused][u32 count][count records as they lie in memory].
// The records are taken as they are, except that the last byte of every
// text field (and of every loading-words text) is forced to NUL.
//
// Threads: the game thread (LoadFromBin may show a message box).
#include <stdexcept>
#include <string>

class DBTable;
class LoadingWordsTable;

// Raised by LoadFromXml for a file that cannot be loaded or parsed, for the
// tables whose tableSpec says so: the path, three blanks and the parser's
// description of the failure.
struct TableLoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole XML text of a table file in memory. False for an empty text, a
// text that does not parse, or one without the table's root (or group)
// element; true otherwise, also when there is no row. Never raises.
bool LoadFromDbe(const std::string& text, DBTable& table);
bool LoadFromDbe(const std::string& text, LoadingWordsTable& table);

// An XML file (program path). As LoadFromDbe, except that a file that cannot
// be loaded or parsed raises TableLoadError for the tables whose tableSpec asks
// for it (all but the region, jump, monster and NPC placement tables, which
// answer false).
bool LoadFromXml(const std::string& path, DBTable& table);
bool LoadFromXml(const std::string& path, LoadingWordsTable& table);

// A ".db" file (program path). Returns the loaded flag the manager records:
//   - the file cannot be opened or holds fewer than 8 bytes: "DB文件加载失败: "
//     and the path; loaded, empty;
//   - count 0, whatever the length: loaded, empty, silent;
//   - a length other than 8 + count x record size: "DB文件格式错误: " and the
//     path, not loaded; with messages off, silent and loaded;
//   - the records cannot be allocated or fully read: "DB文件加载失败: " and the
//     path, not loaded;
//   - else every record is inserted in file order: loaded.
// Messages are modal boxes captioned "错误", shown only with showMessages.
bool LoadFromBin(const std::string& path, DBTable& table, bool showMessages);
bool LoadFromBin(const std::string& path, LoadingWordsTable& table, bool showMessages);
