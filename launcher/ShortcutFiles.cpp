/*
 * Translates between the launcher's shortcut records and desktop entry files. The record keeps its
 * arguments as one command-line text and the entry keeps them as separate words, so ReadShortcut
 * joins them and WriteShortcut splits them. JoinArgumentWords quotes and escapes by the rules
 * SplitArgumentText reads, so that a text it made splits into the same words again.
 */
#include "launcher/ShortcutFiles.h"

#include "Platform/Desktop/DesktopEntry.h"
#include "Platform/Desktop/DesktopFolder.h"
#include "Platform/Os/SystemPath.h"
#include "launcher/LauncherPaths.h"

void ListShortcutFiles(std::vector<std::string>& list, int folderId) {
  // Both ids lead to the same folder; a caller that listed both would get each file twice.
  if (folderId != CSIDL_DESKTOPDIRECTORY && folderId != CSIDL_COMMON_DESKTOPDIRECTORY)
    return;
  const std::string folder = Desktop::DesktopFolder();
  if (folder.empty())
    return;
  for (std::string& path : Desktop::ListDesktopEntries(folder))
    list.push_back(std::move(path));
}

std::string GetCommonDesktopPath() { return Desktop::DesktopFolder(); }

bool ReadShortcut(ShortcutInfo& info) {
  if (info.linkPath.empty())
    return false;
  Desktop::DesktopEntry entry;
  if (!Desktop::ReadDesktopEntry(info.linkPath, entry))
    return false;
  info.targetPath = entry.target;
  info.workingFolder = entry.workingFolder;
  info.hotKey = 0;
  info.description = entry.comment;
  info.arguments = JoinArgumentWords(entry.arguments);
  info.iconPath = entry.icon;
  info.iconIndex = 0;
  return true;
}

bool WriteShortcut(const ShortcutInfo& info) {
  if (info.linkPath.empty() || info.targetPath.empty())
    return false;
  Desktop::DesktopEntry entry;
  entry.name = FileNameOfPath(info.linkPath);
  if (entry.name.empty())
    entry.name = info.linkPath;
  // ".desktop" is 8 bytes long: "Game.desktop" has 12 and is cut to the 4 of "Game".
  if (Desktop::HasDesktopEntryName(entry.name))
    entry.name.resize(entry.name.size() - 8);
  entry.target = info.targetPath;
  entry.arguments = SplitArgumentText(info.arguments);
  entry.workingFolder = info.workingFolder;
  entry.comment = info.description;
  entry.icon = info.iconPath;
  return Desktop::WriteDesktopEntry(info.linkPath, entry);
}

// Command-line rules: blanks and tabs part words outside double quotes; a
// quote toggles quoting; 2n backslashes before a quote give n backslashes
// and the quote toggles, 2n+1 give n and a literal quote; other backslashes
// are literal. Two-byte characters are stepped over whole.
std::vector<std::string> SplitArgumentText(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // inWord tells an empty quoted word from a mere gap: a "" b gives three words, the middle one
  // empty.
  bool inWord = false, quoted = false;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const size_t len = Os::GbkCharLength(text, i);
    const char c = text[i];
    // The second byte of a GBK character can have the value of a backslash, so it must not reach
    // the tests below.
    if (len == 2) {
      word.append(text, i, 2);
      inWord = true;
      i += 2;
    } else if (c == '\\') {
      size_t k = 0;
      while (i + k < n && text[i + k] == '\\')
        ++k;
      if (i + k < n && text[i + k] == '"') {
        // Three backslashes and a quote (k = 3) give one backslash and a literal quote, and 4
        // bytes are consumed; two and a quote give one backslash and leave the quote to toggle.
        word.append(k / 2, '\\');
        if (k % 2 == 1) {
          word += '"';
          i += k + 1;
        } else {
          i += k; // the quote toggles on the next round
        }
      } else {
        word.append(k, '\\');
        i += k;
      }
      inWord = true;
    } else if (c == '"') {
      quoted = !quoted;
      inWord = true;
      ++i;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord)
        words.push_back(std::move(word));
      word.clear();
      inWord = false;
      ++i;
    } else {
      word += c;
      inWord = true;
      ++i;
    }
  }
  // The last word has no blank behind it; a quote left open ends with the text.
  if (inWord)
    words.push_back(std::move(word));
  return words;
}

std::string JoinArgumentWords(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty())
      out += ' ';
    // Without quotes an empty word would vanish when the text is split again.
    const bool quote = w.empty() || w.find_first_of(" \t\"") != std::string::npos;
    if (!quote) {
      out += w;
      continue;
    }
    out += '"';
    size_t i = 0;
    while (i < w.size()) {
      const size_t len = Os::GbkCharLength(w, i);
      if (len == 2) {
        out.append(w, i, 2);
        i += 2;
        continue;
      }
      size_t k = 0;
      while (i + k < w.size() && w[i + k] == '\\')
        ++k;
      if (i + k == w.size()) {
        out.append(2 * k, '\\'); // before the closing quote
        i += k;
      } else if (w[i + k] == '"') {
        // The run is doubled and one more escapes the quote; a quote with no backslash before it
        // (k = 0) gets exactly one.
        out.append(2 * k + 1, '\\');
        out += '"';
        i += k + 1;
      } else if (k > 0) {
        out.append(k, '\\');
        i += k;
      } else {
        out += w[i++];
      }
    }
    out += '"';
  }
  return out;
}
