#include "GUI/GUIStringParse.h"

#include <charconv>
#include <cstring>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"

namespace GUIStringParse {

bool IsLinkControl(const char* text, const char* name) {
  if (text == nullptr || name == nullptr || text[0] != '#')
    return false;
  for (size_t i = 0; name[i] != 0; ++i) {
    // A "#" ends the tag before the name is complete; so does the end.
    if (text[i + 1] == '#' || text[i + 1] != name[i])
      return false;
  }
  return true;
}

int32_t ParseControlCode(const char* text, ControlCode& code) {
  RD_TRY
  if (text == nullptr || text[0] != '#')
    return 0;
  code.name.clear();
  code.data.clear();
  // The data is read where it lies when it is one group between angle
  // brackets (the usual case), else gathered first.
  std::string gathered;
  const char* first = nullptr;
  size_t firstLength = 0;
  int groups = 0;
  bool inData = false;
  size_t i = 1;
  for (; text[i] != 0 && text[i] != '#'; ++i) {
    const char c = text[i];
    if (c == '<') {
      // Every "<" starts a new stretch of data: only the first is read
      // where it lies.
      if (groups++ == 0)
        first = text + i + 1;
      inData = true;
    } else if (c == '>') {
      inData = false;
    } else if (inData) {
      if (groups == 1)
        ++firstLength;
      else
        gathered += c;
    } else {
      code.name += c;
    }
  }
  if (groups > 1)
    gathered.insert(0, first, firstLength);
  ParseControlDataCode(groups > 1 ? std::string_view(gathered) : std::string_view(first, firstLength), code);
  // Tags are short; a text beyond the 32-bit range is not a tag anyone wrote.
  const size_t length = text[i] == '#' ? i + 1 : i;
  return length > size_t(INT32_MAX) ? INT32_MAX : int32_t(length);
  RD_CATCH("GUIStringParse::ParseControlCode")
}

void ParseControlDataCode(std::string_view data, ControlCode& code) {
  RD_TRY
  std::string key, value;
  bool inKey = true;
  auto endPair = [&] {
    // A pair without key gives its value to the next pair.
    if (!key.empty()) {
      code.data[key] = value;
      value.clear();
    }
    key.clear();
    inKey = true;
  };
  for (const char c : data) {
    if (c == ',')
      endPair();
    else if (c == ':')
      inKey = false; // the first separates; later ones are dropped
    else if (inKey)
      key += c;
    else
      value += c;
  }
  endPair();
  RD_CATCH("GUIStringParse::ParseControlDataCode")
}

std::string MakeTransferLink(const ControlCode& code, int32_t questId, bool flag) {
  const auto move = code.data.find("MOVE");
  int32_t moveValue = 0;
  if (move == code.data.end() || !ReadNumber(move->second, &moveValue) || moveValue == 0)
    return {};
  std::string link = "<STR:传送";
  for (const auto& [key, value] : code.data) {
    if (key == "STR")
      continue;
    link += ',';
    link += key;
    link += ':';
    link += value;
  }
  char tail[64];
  FormatBounded(tail, sizeof tail, ",QUESTID:%d,INDEX:%d,TRANSFER:1>", questId, flag ? 2 : 1);
  return link + tail;
}

bool ReadNumber(std::string_view text, int32_t* value) {
  if (text.empty())
    return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars takes a minus sign but not a plus sign.
  if (*first == '+') {
    ++first;
    if (first == last || *first == '-')
      return false;
  }
  int32_t number = 0;
  const auto [end, error] = std::from_chars(first, last, number);
  if (error != std::errc() || end != last)
    return false;
  if (value != nullptr)
    *value = number;
  return true;
}

} // namespace GUIStringParse
