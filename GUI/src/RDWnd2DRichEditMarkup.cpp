// The rich edit's markup reader: display text with tags between "#" read
// from left to right into the control's pieces.
#include <cctype>
#include <cstring>
#include <limits>
#include <utility>

#include "Core/Log/CatchAll.h"
#include "Core/Util/StringHelpers.h"
#include "GUI/src/RDWnd2DRichEditCL.h"

namespace {

// Names are compared whole and case-sensitively and keep their COLOR_ prefix.
struct NamedColour {
  std::string_view name;
  uint32_t value;
};

constexpr NamedColour kColours[] = {
    {"COLOR_WHITE", 0xFFFFFFFF},   {"COLOR_ORANGE", 0xFFF69D3D}, {"COLOR_YELLOW", 0xFFFCDC04},
    {"COLOR_BLUE", 0xFF16E2AB},    {"COLOR_GREENG", 0xFF79FF35}, {"COLOR_RED", 0xFFF04140},
    {"COLOR_MAGENTA", 0xFFFC01A6}, {"COLOR_BROWN", 0xFFDEC77B},  {"COLOR_GRAY", 0xFF626262},
    {"COLOR_SKYBLUE", 0xFF00FFFF}, {"COLOR_GOLD", 0xFFFEE24E},   {"COLOR_PURPLE", 0xFFE241D9},
    {"COLOR_PINK", 0xFFEF70A0},    {"COLOR_BLACK", 0xFF000000},  {"COLOR_LIGHTBROWN", 0xFF5D2004},
    {"COLOR_BROWN2", 0xFF996B4F},  {"COLOR_GOLD2", 0xFFFFC731},  {"COLOR_DARKGREY", 0xFF434343},
    {"COLOR_DARK", 0xFFA1955B},
};

// The table's END entry: the default text colour of the last
// SetDefaultTextColor, shared by every rich edit.
uint32_t g_endColour = 0xFF000000;

// Fixed colours, separate from kColours although two of them equal rows there (COLOR_DARKGREY,
// COLOR_BLUE): changing a table row leaves these pieces as they are.
constexpr uint32_t kDelLineColour = 0xFF434343;
constexpr uint32_t kItemLinkColour = 0xFF16E2AB;
constexpr uint32_t kUiLinkColour = 0xFF17E2AB;

// substr stops at the end of the text, so a text shorter than the word compares unequal instead of
// reading past it.
bool StartsWith(std::string_view text, std::string_view word) { return text.substr(0, word.size()) == word; }

// The number at the start of the text as atoi reads it (blanks, a sign,
// digits); 0 when there is none or it is beyond the 32-bit range.
int32_t LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  int64_t value = 0;
  // The check after each digit keeps value far from 64-bit overflow. One more than the 32-bit
  // maximum is let through for the sign: "-2147483648" is kept, while "2147483648" becomes 0 at
  // the return.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
      return 0;
  }
  value = negative ? -value : value;
  return value > std::numeric_limits<int32_t>::max() ? 0 : int32_t(value);
}

// With currentColour set, the row's colour is ignored and the link takes the markup's running
// colour.
struct LinkRow {
  std::string_view word;
  int32_t kind;
  bool currentColour;
  uint32_t colour;
};

} // namespace

// On false *colour is left untouched, so a caller must supply its own fallback.
bool FindRichEditColour(std::string_view name, uint32_t* colour) {
  if (name == "END") {
    *colour = g_endColour;
    return true;
  }
  for (const NamedColour& c : kColours)
    if (c.name == name) {
      *colour = c.value;
      return true;
    }
  return false;
}

// The END entry is shared, so the last control to call this decides it for all; the two members
// change only here.
void RDWnd2DRichEditCL::SetDefaultTextColor(uint32_t colour) {
  defaultTextColour_ = colour;
  currentColour_ = colour;
  g_endColour = colour;
}

void RDWnd2DRichEditCL::AppendString(const char* markup) {
  RD_TRY
  // Read where it lies: the caller's text (a literal, a c_str()) is never
  // written to.
  if (markup != nullptr)
    AnalyseStr(markup, std::strlen(markup));
  Invalidate();
  RD_CATCH("RDWnd2DRichEditCL::AppendString")
}

// Text gathers in pendingText_ and is flushed before a line ends or a piece is placed, which keeps
// pieces in reading order and gives text the colour in force when it was read.
void RDWnd2DRichEditCL::AnalyseStr(const char* text, size_t length) {
  size_t i = 0;
  while (i < length) {
    const auto c = static_cast<uint8_t>(text[i]);
    // Both bytes are taken together because a trail byte can equal an ASCII one such as the
    // backslash. A lone lead byte at the end is taken by itself.
    if (c >= 0x80) {
      // A double-byte character: no tag starts inside it.
      const size_t n = i + 1 < length ? 2 : 1;
      pendingText_.append(text + i, n);
      i += n;
      continue;
    }
    if (c == '\\' && i + 1 < length && text[i + 1] == 'n') {
      // Written "\n" in the text: a space, then a line feed.
      pendingText_ += ' ';
      FlushAnalyseString();
      EndLine(true);
      i += 2;
      continue;
    }
    if (c == '\n') {
      FlushAnalyseString();
      EndLine(true);
      ++i;
      continue;
    }
    // A result of 0 means nothing was recognised, and the byte falls through to plain text.
    if (stopBytes_[c])
      if (const size_t used = ReadMarkupAt(text + i, length - i)) {
        i += used;
        continue;
      }
    // Plain text up to the next byte that may start something else, taken
    // in one piece.
    size_t end = i + 1;
    // Starting one past i guarantees progress even when byte i is a stop byte, such as a "#" that
    // opens no tag. Line feeds and tags after plain text are noticed only if stopBytes_ marks
    // their first byte.
    while (end < length && !StopsText(static_cast<uint8_t>(text[end])))
      end += static_cast<uint8_t>(text[end]) >= 0x80 && end + 1 < length ? 2 : 1;
    pendingText_.append(text + i, end - i);
    i = end;
  }
  FlushAnalyseString();
}

// The order decides who wins: plain tags, coded tags, emoticons, then DELLINE. An emoticon key may
// therefore begin with "#", but it cannot override a tag the first two readers accept.
size_t RDWnd2DRichEditCL::ReadMarkupAt(const char* at, size_t available) {
  const bool hash = at[0] == '#';
  GUIStringParse::ControlCode code;
  size_t tagLength = 0;
  if (hash) {
    // The tag runs to the next "#", or to the end of the text.
    const auto* close = static_cast<const char*>(std::memchr(at + 1, '#', available - 1));
    // The length includes both "#" and the name neither: "#COLORCOLOR_RED#" gives 16 and 14.
    // Unclosed, "#TITLE" gives 6 and 5.
    tagLength = close != nullptr ? size_t(close - at) + 1 : available;
    const std::string_view name(at + 1, (close != nullptr ? size_t(close - at) : available) - 1);
    if (const size_t used = ReadPlainTag(name, tagLength))
      return used;
    GUIStringParse::ParseControlCode(at, code);
    if (ReadCodedTag(code))
      return tagLength;
  }
  if (facesEnabled_ != 0)
    if (const Face* face = MatchFace(std::string_view(at, available))) {
      FlushAnalyseString();
      AddFaceItem(*face);
      // Only the key is consumed, not the whole tag, so what follows it is read as markup again.
      return face->key.size();
    }
  if (hash && StartsWith(code.name, "DELLINE")) {
    if (const auto str = code.data.find("STR"); str != code.data.end()) {
      FlushAnalyseString();
      const std::string text = str->second; // the code keeps its STR
      AddWrapped(text, kDelLineColour, false, kKindDelLine,
                 std::make_unique<GUIStringParse::ControlCode>(std::move(code)));
    }
    // Without a STR the tag is still swallowed and shows nothing.
    return tagLength;
  }
  return 0;
}

// Returns tagLength when the tag was handled and 0 to let the coded reader try.
size_t RDWnd2DRichEditCL::ReadPlainTag(std::string_view name, size_t tagLength) {
  if (EqualsNoCase(name, "SELECT") || EqualsNoCase(name, "SELECTEND")) {
    // What was collected so far is one clickable run, even when empty.
    AddTextItem(pendingText_, kStyleUnderlined, nullptr, currentColour_, kKindPlain);
    pendingText_.clear();
    // The length tells the two names apart: SELECT has 6 characters, SELECTEND 9. In
    // "ab#SELECT#cd#SELECTEND#" the first tag turns "ab" into a piece and the second "cd".
    selectRegion_ = name.size() == 6 ? 1 : 0;
    return tagLength;
  }
  if (StartsWith(name, "TITLE")) {
    AddTextItem(pendingText_, kStylePlain, nullptr, currentColour_, kKindPlain);
    pendingText_.clear();
    return tagLength;
  }
  if (StartsWith(name, "COLOR")) {
    FlushAnalyseString();
    // The table name follows the word COLOR, so "COLORCOLOR_RED" looks up "COLOR_RED", while
    // "COLOR_RED" looks up "_RED" and gets the default colour.
    const std::string_view colourName = name.substr(5);
    // Handled before the lookup, so END here means this control's own text colour, not the shared
    // END entry.
    if (colourName == "END")
      currentColour_ = GetTextColorM();
    else if (!FindRichEditColour(colourName, &currentColour_))
      currentColour_ = defaultTextColour_;
    return tagLength;
  }
  // "IMAGE12" gives image 12. With no number or 0 the tag goes on to ReadCodedTag, which looks for
  // an ID value.
  if (StartsWith(name, "IMAGE"))
    if (const int32_t id = LeadingNumber(name.substr(5)); id != 0) {
      FlushAnalyseString();
      AddImage(uint32_t(id));
      return tagLength;
    }
  return 0;
}

// True means the name was recognised, even if a missing or bad value made it add nothing; the
// caller then skips the tag. The code may have been moved from by then, but on false it is intact
// for DELLINE.
bool RDWnd2DRichEditCL::ReadCodedTag(GUIStringParse::ControlCode& code) {
  const std::string& name = code.name;
  const auto str = code.data.find("STR");
  const bool hasStr = str != code.data.end();
  if (StartsWith(name, "IMAGE")) {
    const auto id = code.data.find("ID");
    int32_t value = 0;
    if (id != code.data.end() && GUIStringParse::ReadNumber(id->second, &value) && value != 0) {
      FlushAnalyseString();
      AddImage(uint32_t(value));
    }
    return true;
  }
  if (StartsWith(name, "OFFSET") || StartsWith(name, "POS")) {
    // Pending text must take its place first, or it would be laid out from the moved pen.
    FlushAnalyseString();
    ApplyPen(code, name[0] == 'O');
    return true;
  }
  if (StartsWith(name, "NAMELINK")) {
    if (hasStr) {
      FlushAnalyseString();
      AddTextItem(str->second, kStyleUnderlined, nullptr, currentColour_, kKindPlain);
    }
    return true;
  }
  // Words match at the start of the name, so "NPCLINK" does not hit the "LINK" row and the row
  // order does not matter.
  static constexpr LinkRow kLinks[] = {
      {"LINK", kKindLink, true, 0},
      {"NPCLINK", kKindNpcLink, true, 0},
      {"ITEMLINK", kKindItemLink, false, kItemLinkColour},
      {"UILINK", kKindUiLink, false, kUiLinkColour},
      {"CLOSE", kKindClose, false, kUiLinkColour},
  };
  for (const LinkRow& row : kLinks)
    if (StartsWith(name, row.word)) {
      if (hasStr) {
        FlushAnalyseString();
        std::string text = str->second; // the code keeps its STR
        // This empties the code, and name refers into it, so neither may be read afterwards.
        AddTextItem(std::move(text), kStyleUnderlined, std::make_unique<GUIStringParse::ControlCode>(std::move(code)),
                    row.currentColour ? currentColour_ : row.colour, row.kind);
      }
      return true;
    }
  if (StartsWith(name, "FONTDISTANCE")) {
    FlushAnalyseString();
    const auto disx = code.data.find("DISX");
    int32_t value = 0;
    if (disx != code.data.end() && GUIStringParse::ReadNumber(disx->second, &value))
      AddSpacing(value);
    return true;
  }
  return false;
}

void RDWnd2DRichEditCL::ApplyPen(const GUIStringParse::ControlCode& code, bool relative) {
  // X is applied before Y whatever their order in the tag, so a bad X also prevents Y.
  for (const char* key : {"X", "Y"}) {
    const auto it = code.data.find(key);
    if (it == code.data.end())
      continue;
    int32_t value = 0;
    if (!GUIStringParse::ReadNumber(it->second, &value))
      return; // what was applied stays
    const bool x = key[0] == 'X';
    // SetPen takes y in the kept text, so an X-only POS must convert the current height: penY_ 140
    // with TopY() 40 passes 100.
    if (relative)
      MovePen(x ? value : 0, x ? 0 : value);
    else
      SetPen(x ? value : penX_, x ? int64_t(penY_) - TopY() : value);
  }
}
