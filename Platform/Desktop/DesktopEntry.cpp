/*
 * Turns a DesktopEntry into the text of a .desktop file and back, and reads, writes and lists such
 * files. On the way out, FormatDesktopEntry converts the fields to system text, JoinExecWords
 * quotes the command words, and AddLine passes the finished value through EscapeValue.
 * ParseDesktopEntry undoes these layers in reverse order, UnescapeValue first and SplitExecWords
 * second, so a change to one side needs its counterpart on the other. WriteDesktopEntry and
 * ReadDesktopEntry add the file access, and no state is kept between calls.
 */
#include "Platform/Desktop/DesktopEntry.h"

#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace Desktop {
namespace {

constexpr std::string_view kGroup = "[Desktop Entry]";
constexpr uint64_t kMaxFileSize = 1u << 20;

// An empty word needs quotes too: without them JoinExecWords would write nothing for it and the
// argument would be lost. '%' is not in the list because doubling it works with or without quotes.
bool NeedsQuotes(std::string_view word) {
  if (word.empty())
    return true;
  for (char c : word) {
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '"':
    case '\'':
    case '\\':
    case '>':
    case '<':
    case '~':
    case '|':
    case '&':
    case ';':
    case '$':
    case '*':
    case '?':
    case '#':
    case '(':
    case ')':
    case '`': return true;
    default: break;
    }
  }
  return false;
}

// The string escapes of the format, applied after the Exec quoting.
std::string EscapeValue(std::string_view value) {
  // Example: the argument a$b arrives from JoinExecWords as "a\$b", quotes included, and leaves as
  // "a\\$b". Reading takes one backslash off in UnescapeValue and the other in SplitExecWords.
  std::string out;
  out.reserve(value.size() + 8);
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    switch (c) {
    case '\\': out += "\\\\"; break;
    // A raw line break would end the key's line in the file, and ParseDesktopEntry would take the
    // rest for a line of its own.
    case '\n': out += "\\n"; break;
    case '\t': out += "\\t"; break;
    case '\r': out += "\\r"; break;
    case ' ':
      // Blanks before a value are not part of it: a leading one is escaped.
      out += i == 0 ? "\\s" : " ";
      break;
    default: out += c; break;
    }
  }
  return out;
}

// Works in one pass, so a backslash that comes out of one escape cannot begin another: \\n gives a
// backslash and an n, not a line break.
std::string UnescapeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // A backslash at the very end has no partner and is kept.
    if (c != '\\' || i + 1 >= value.size()) {
      out += c;
      continue;
    }
    const char e = value[++i];
    switch (e) {
    case 's': out += ' '; break;
    case 'n': out += '\n'; break;
    case 't': out += '\t'; break;
    case 'r': out += '\r'; break;
    case '\\': out += '\\'; break;
    default:
      // Not an escape of the format: both characters stay.
      out += '\\';
      out += e;
      break;
    }
  }
  return out;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// Tells the two uses of Icon apart: game is an icon name and gets text conversion only,
// icons/game.png is a path. Both slashes are tested because the check serves program paths when
// writing and system paths when reading.
bool LooksLikePath(std::string_view s) {
  return s.find('/') != std::string_view::npos || s.find('\\') != std::string_view::npos;
}

void AddLine(std::string& text, std::string_view key, const std::string& value) {
  if (value.empty())
    return;
  text.append(key);
  text += '=';
  text += EscapeValue(value);
  text += '\n';
}

} // namespace

std::string JoinExecWords(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty())
      out += ' ';
    const bool quote = NeedsQuotes(word);
    if (quote)
      out += '"';
    for (char c : word) {
      // Doubled whether or not the word is quoted: 50% is written as 50%%, which SplitExecWords
      // turns back into one sign.
      if (c == '%') {
        out += "%%";
        continue;
      }
      // Escaped only inside quotes, because SplitExecWords takes a backslash outside them as an
      // ordinary character.
      if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
        out += '\\';
      out += c;
    }
    if (quote)
      out += '"';
  }
  return out;
}

// inWord, not the length of word, decides whether a word is stored, so "" yields an empty
// argument. Quotes need not enclose a whole word: a"b c"d gives the single word ab cd.
std::vector<std::string> SplitExecWords(std::string_view v) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  size_t i = 0;
  const size_t n = v.size();
  // "%%" is a percent sign; any other field code stands for what the
  // desktop would fill in and is dropped; a lone '%' at the end stays.
  auto percent = [&]() {
    if (i + 1 >= n) {
      word += '%';
      inWord = true;
      ++i;
    } else if (v[i + 1] == '%') {
      word += '%';
      inWord = true;
      i += 2;
    } else {
      // inWord stays as it was, so a field code standing alone adds no argument.
      i += 2;
    }
  };
  while (i < n) {
    const char c = v[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (inWord)
        words.push_back(std::move(word));
      // The move above leaves the string's content unspecified, so it is cleared before the next
      // word is gathered.
      word.clear();
      inWord = false;
      ++i;
    } else if (c == '"') {
      inWord = true;
      ++i;
      // A quote that is never closed ends with the text, and what was gathered still counts as a
      // word.
      while (i < n && v[i] != '"') {
        if (v[i] == '\\' && i + 1 < n) {
          word += v[i + 1];
          i += 2;
        } else if (v[i] == '%') {
          percent();
        } else {
          word += v[i++];
        }
      }
      if (i < n)
        ++i; // the closing quote
    } else if (c == '%') {
      percent();
    } else {
      word += c;
      inWord = true;
      ++i;
    }
  }
  if (inWord)
    words.push_back(std::move(word));
  return words;
}

std::string FormatDesktopEntry(const DesktopEntry& entry) {
  if (entry.target.empty())
    return {};
  std::vector<std::string> words;
  words.push_back(Os::ToSystemPath(entry.target));
  // The converted target can be empty even though the field was not. An entry without a program is
  // refused, and WriteDesktopEntry turns the empty text into false.
  if (words.front().empty())
    return {};
  for (const std::string& a : entry.arguments)
    words.push_back(Os::Utf8FromGbk(a));
  std::string text;
  text.append(kGroup);
  text += "\nType=Application\n";
  // Name is the one key every entry must have.
  std::string name = Os::Utf8FromGbk(entry.name);
  // /opt/game/run gives run. Without a slash rfind returns npos, and npos + 1 wraps to 0, so the
  // whole word is taken.
  if (name.empty())
    name = words.front().substr(words.front().rfind('/') + 1);
  AddLine(text, "Name", name);
  AddLine(text, "Exec", JoinExecWords(words));
  if (!entry.workingFolder.empty())
    AddLine(text, "Path", Os::ToSystemPath(entry.workingFolder));
  AddLine(text, "Comment", Os::Utf8FromGbk(entry.comment));
  if (!entry.icon.empty())
    AddLine(text, "Icon", LooksLikePath(entry.icon) ? Os::ToSystemPath(entry.icon) : Os::Utf8FromGbk(entry.icon));
  return text;
}

// Fills a local entry and moves it over the caller's only at the end, so on success fields absent
// from the text come out empty instead of keeping old values. For each key the first line counts,
// even when its value is empty.
bool ParseDesktopEntry(std::string_view text, DesktopEntry& entry) {
  bool inGroup = false;
  bool found = false;
  bool seenName = false, seenExec = false, seenPath = false, seenComment = false, seenIcon = false;
  DesktopEntry out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    line = TrimBlanks(line);
    if (line.empty() || line.front() == '#')
      continue;
    if (line.front() == '[') {
      if (found)
        break; // only the first group of that name counts
      inGroup = line == kGroup;
      found = inGroup;
      continue;
    }
    if (!inGroup)
      continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
      continue;
    const std::string_view key = TrimBlanks(line.substr(0, eq));
    // Trimming must come before unescaping: a leading blank written as \s becomes a real blank
    // only afterwards and would otherwise be cut off.
    const std::string value = UnescapeValue(TrimBlanks(line.substr(eq + 1)));
    if (key == "Name" && !seenName) {
      seenName = true;
      out.name = Os::GbkFromUtf8(value);
    } else if (key == "Exec" && !seenExec) {
      seenExec = true;
      std::vector<std::string> words = SplitExecWords(value);
      if (!words.empty()) {
        out.target = Os::FromSystemPath(words.front());
        for (size_t i = 1; i < words.size(); ++i)
          out.arguments.push_back(Os::GbkFromUtf8(words[i]));
      }
    } else if (key == "Path" && !seenPath) {
      seenPath = true;
      out.workingFolder = Os::FromSystemPath(value);
    } else if (key == "Comment" && !seenComment) {
      seenComment = true;
      out.comment = Os::GbkFromUtf8(value);
    } else if (key == "Icon" && !seenIcon) {
      seenIcon = true;
      out.icon = LooksLikePath(value) ? Os::FromSystemPath(value) : Os::GbkFromUtf8(value);
    }
  }
  if (!found)
    return false;
  entry = std::move(out);
  return true;
}

bool WriteDesktopEntry(std::string_view programPath, const DesktopEntry& entry) {
  const std::string text = FormatDesktopEntry(entry);
  const std::string sys = Os::ToSystemPath(programPath);
  // A path ending in a slash names a folder and leaves no file name to write.
  if (text.empty() || sys.empty() || sys.back() == '/')
    return false;
  // The temporary file lies in the same folder so that the rename stays within one file system and
  // swaps the file in one step. mkostemp replaces the six X in place, hence the writable string.
  // The resulting name does not end in .desktop, so ListDesktopEntries passes over it.
  std::string tmp = sys + ".XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0)
    return false;
  bool ok = true;
  size_t done = 0;
  // write may take only part of the text, so each round goes on from done. An interrupted call is
  // repeated; a result of 0 counts as failure, which keeps the loop from spinning.
  while (ok && done < text.size()) {
    const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR)
      continue;
    ok = w > 0;
    if (ok)
      done += static_cast<size_t>(w);
  }
  // Desktops start only entries marked executable.
  ok = ok && ::fchmod(fd, 0755) == 0 && ::fsync(fd) == 0;
  // close stands first in the expression so that the descriptor is released after an earlier
  // failure too. Its own error counts, since a write error may surface only here.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(tmp.c_str(), sys.c_str()) == 0;
  if (!ok)
    ::unlink(tmp.c_str());
  Os::ForgetParentListing(sys);
  return ok;
}

bool ReadDesktopEntry(std::string_view programPath, DesktopEntry& entry) {
  // The size is checked before the file is loaded; exactly 1 MiB still passes.
  const Os::PathInfo info = Os::QueryPath(programPath);
  if (!info.isRegularFile || info.size > kMaxFileSize)
    return false;
  auto bytes = Os::ReadWholeFile(programPath);
  if (!bytes)
    return false;
  return ParseDesktopEntry(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), entry);
}

bool HasDesktopEntryName(std::string_view fileName) {
  constexpr std::string_view kExt = ".desktop";
  // Without this test the subtraction below would wrap around for short names.
  if (fileName.size() < kExt.size())
    return false;
  const std::string_view tail = fileName.substr(fileName.size() - kExt.size());
  for (size_t i = 0; i < kExt.size(); ++i) {
    // Folds ASCII capitals only, whatever the locale: Game.DESKTOP matches.
    char c = tail[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != kExt[i])
      return false;
  }
  return true;
}

// An empty result can mean an empty argument, a folder that cannot be listed or one without
// entries; callers cannot tell these apart.
std::vector<std::string> ListDesktopEntries(std::string_view programFolder) {
  std::vector<std::string> out;
  std::vector<Os::DirectoryEntry> entries;
  if (programFolder.empty() || !Os::ListDirectory(programFolder, true, entries))
    return out;
  std::string folder(programFolder);
  if (folder.back() != '\\' && folder.back() != '/')
    folder += '\\';
  for (const Os::DirectoryEntry& e : entries) {
    if (e.isDirectory || !HasDesktopEntryName(e.name))
      continue;
    std::string path = folder + e.name;
    // What is not a folder may still be something other than a file, such as a pipe, so each match
    // is queried before it is listed.
    if (Os::QueryPath(path).isRegularFile)
      out.push_back(std::move(path));
  }
  return out;
}

} // namespace Desktop
