/*
 * Builds the placeholder skins from the part tables: a type selects its table, and a part's index
 * there determines both picture number and colour. The layout text and the picture files take
 * their numbers from the same function, which keeps them in step. Folders are made first, then
 * each chosen type gets its layout file followed by its pictures. The first failure stops the run
 * and leaves the files already written in place.
 */
#include "tools/webboxskin/WebBoxSkinWriter.h"

#include "Core/Base/SafeSave.h"
#include "Game/Data/GameNameTables.h"
#include "Platform/Dialog/SkinSurface.h"
#include "Platform/Os/FileSystem.h"

#include <array>

namespace GameTools {
namespace {

const auto& PartsOf(int uiType) { return uiType == 1 ? GameNames::kWebBoxSkinParts2 : GameNames::kWebBoxSkinParts; }

// The part's record index, -1 when the skin does not use it.
int PartIndex(int uiType, const std::string& uiid) {
  for (const auto& part : PartsOf(uiType))
    if (uiid == part.name)
      return part.mode == 0 ? -1 : part.index;
  return -1;
}

std::string SkinFolder(const std::string& programFolder) { return programFolder + "\\GUIRes\\WebBox"; }

} // namespace

int WebBoxSkinImageId(int uiType, const std::string& uiid) {
  const int index = PartIndex(uiType, uiid);
  if (index < 0)
    return 0;
  if (index == 1)
    return 100;
  if (index == 2)
    return uiType == 1 ? 108 : 104;
  if (index == 0)
    return 49;
  // Tiles are numbered from index 3 up: index 5 gives 12 for type 0 and 42 for type 1.
  return (uiType == 1 ? 40 : 10) + (index - 3);
}

uint32_t WebBoxSkinColour(int uiType, const std::string& uiid, int state) {
  const int index = PartIndex(uiType, uiid);
  // Red tells the part, green the type and blue the state: index 3, type 0, state 1 gives 76, 80,
  // 100, or 0xFF4C5064. Red fits its eight bits only up to index 17 (244).
  const uint32_t r = 40 + 12 * uint32_t(index < 0 ? 0 : index);
  const uint32_t g = uiType == 1 ? 200 : 80;
  const uint32_t b = 60 + 40 * uint32_t(state & 3);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

std::string WebBoxSkinLayText(int uiType, const std::string& without) {
  std::string text = "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\n<Root>\n  <ClassProperty>\n";
  for (const auto& part : PartsOf(uiType)) {
    if (part.mode == 0 || without == part.name)
      continue;
    text += "    <Property UIID=\"" + std::string(part.name) + "\" ImageID=\"" +
            std::to_string(WebBoxSkinImageId(uiType, part.name)) + "\" />\n";
  }
  text += "  </ClassProperty>\n</Root>\n";
  return text;
}

bool WriteWebBoxSkinPicture(const std::string& programFolder, int id, int width, int height, uint32_t colour) {
  Dialog::SkinSurface picture(width, height);
  // The shift halves all three channels at once; the mask clears the bit each one drops into the
  // channel below.
  const uint32_t dark = 0xFF000000u | ((colour >> 1) & 0x7F7F7F);
  picture.Fill({0, 0, width, height}, dark);
  picture.Fill({1, 1, width - 1, height - 1}, colour);
  return picture.SavePng(SkinFolder(programFolder) + "\\" + std::to_string(id) + ".PNG");
}

bool WriteWebBoxSkin(const std::string& programFolder, int uiType, const std::string& without, std::string* error) {
  static constexpr std::array<const char*, 2> kLayNames = {"WebBox2.lay", "Register.lay"};
  const std::string folder = SkinFolder(programFolder);
  Os::MakeDirectory(programFolder);
  Os::MakeDirectory(programFolder + "\\GUIRes");
  Os::MakeDirectory(folder);
  // The results of the calls above are not looked at, so this check decides; a folder that already
  // existed passes.
  if (!Os::QueryPath(folder).isDirectory) {
    *error = "cannot make " + folder;
    return false;
  }
  for (int type = 0; type < 2; ++type) {
    if (uiType != -1 && uiType != type)
      continue;
    const std::string lay = folder + "\\" + kLayNames[type];
    const std::string text = WebBoxSkinLayText(type, without);
    if (!WriteFileReplacing(lay, text)) {
      *error = "cannot write " + lay;
      return false;
    }
    // The part named by `without` is missing from the layout text only; its pictures are still
    // written.
    for (const auto& part : PartsOf(type)) {
      if (part.mode == 0)
        continue;
      const int id = WebBoxSkinImageId(type, part.name);
      const bool button = part.mode == 2;
      const bool title = part.index == 0;
      const int w = button ? kWebBoxButton : title ? kWebBoxTitleWidth : kWebBoxTile;
      const int h = button ? kWebBoxButton : title ? kWebBoxTitleHeight : kWebBoxTile;
      for (int state = 0; state < (button ? 4 : 1); ++state)
        if (!WriteWebBoxSkinPicture(programFolder, id + state, w, h, WebBoxSkinColour(type, part.name, state))) {
          *error = "cannot write picture " + std::to_string(id + state);
          return false;
        }
    }
  }
  return true;
}

} // namespace GameTools
