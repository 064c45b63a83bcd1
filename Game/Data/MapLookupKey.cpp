/*
 * Builds one text key from four numbers and a name, with the name last.
 */
#include "Game/Data/MapLookupKey.h"

std::string MapLookupKey(int32_t left, int32_t top, int32_t width, int32_t height, std::string_view mapName) {
  std::string key;
  // Four numbers of at most 11 characters ("-2147483648") and a '_' each make 48.
  key.reserve(48 + mapName.size());
  for (const int32_t n : {left, top, width, height}) {
    key += std::to_string(n);
    key += '_';
  }
  key += mapName;
  return key;
}
