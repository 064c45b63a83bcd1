/*
 * Reads the rectangles into a hash table and answers lookups by picture id from it. Load empties
 * the table before it opens the file, so a failed load leaves no old entries, and Find copies the
 * rectangle out, so its callers hold nothing that a later Load could invalidate.
 */
#include "GameBaseLib/ModelSelectRange.h"

#include <tinyxml.h>
#include <cstdlib>

#include "GameBaseLib/WorldXmlFile.h"

ModelSelectRange* ModelSelectRange::Instance() {
  static ModelSelectRange* const table = new ModelSelectRange();
  return table;
}

bool ModelSelectRange::Load(const std::string& programPath) {
  rects_.clear();
  TiXmlDocument document;
  if (!LoadWorldXmlFile(programPath, document))
    return false;
  const TiXmlElement* root = document.FirstChildElement();
  // A document without a root element still counts as loaded, with an empty table.
  if (!root)
    return true;
  for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    // Picture ids pass 2^31: the id is read as an unsigned 32-bit number.
    const char* idText = e->Attribute("id");
    const uint32_t id = idText ? uint32_t(std::strtoull(idText, nullptr, 10)) : 0;
    const int32_t left = WorldXmlInt(e, "left"), top = WorldXmlInt(e, "top");
    CanvasRect r;
    r.top = top;
    r.left = left;
    // Wrapping sums: no overflow for absurd sizes.
    r.bottom = int32_t(uint32_t(top) + uint32_t(WorldXmlInt(e, "height")));
    r.right = int32_t(uint32_t(left) + uint32_t(WorldXmlInt(e, "width")));
    // Entries without an id share key 0, so just the first of them is kept.
    rects_.emplace(id, r);
  }
  return true;
}

bool ModelSelectRange::Find(uint32_t pictureId, CanvasRect& rect) const {
  const auto it = rects_.find(pictureId);
  if (it == rects_.end())
    return false;
  rect = it->second;
  return true;
}
