#pragma once
// Picking rectangles of model pictures ("ModelSelectRange.xml"), which the
// monster and NPC code uses for picking and name placement in place of the
// avatar's own tests. Keyed by picture id (part x 100000 + action x 1000 +
// direction x 100 + frame). Loaded once at start-up from the settings folder;
// one table for the process. Game thread only.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "Core/Canvas/CanvasRect.h"

class ModelSelectRange {
public:
  // The process's table (empty until loaded).
  static ModelSelectRange* Instance();

  // Empties the table and reads the file: each child element of the root
  // (any tag) is one entry, attributes "id", "left", "top", "width" and
  // "height" (0 when missing), stored as top, left, top + height,
  // left + width; of two entries with one id the first stays. False, with
  // the table left empty, when the file is missing or does not parse.
  bool Load(const std::string& programPath);
  // True, with the rectangle, when the id has one.
  bool Find(uint32_t pictureId, CanvasRect& rect) const;
  size_t Size() const { return rects_.size(); }

private:
  std::unordered_map<uint32_t, CanvasRect> rects_;
};
