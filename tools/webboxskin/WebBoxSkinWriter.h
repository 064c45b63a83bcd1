#pragma once
// The web boxes' skins as placeholders: for each UI type a layout file
// ("GUIRes\WebBox\WebBox2.lay" for type 0, "Register.lay" for type 1) and
// its PNG pictures beside it, named by number. Every picture is one colour
// inside a frame of half its brightness, so a probe at a tile's middle tells
// which picture it is; the same call always draws the same pixels.
//
//   part            size      ids (type 0)   ids (type 1)
//   frame tiles     16 x 16   10-21          40-48
//   "ImgTitle"      60 x 12   -              49
//   "BtnMin"        14 x 14   100-103        -
//   "BtnClose"      14 x 14   104-107        108-111
//
// Buttons are runs of four ids: normal, hover, pressed, disabled.
#include <cstdint>
#include <string>

namespace GameTools {

inline constexpr int kWebBoxTile = 16;
inline constexpr int kWebBoxButton = 14;
inline constexpr int kWebBoxTitleWidth = 60;
inline constexpr int kWebBoxTitleHeight = 12;

// The picture number of a part of a skin (type 0 or 1; a button's first
// state), 0 when the skin does not use the part.
int WebBoxSkinImageId(int uiType, const std::string& uiid);
// The colour inside a part's picture (state: a button's).
uint32_t WebBoxSkinColour(int uiType, const std::string& uiid, int state = 0);
// The layout file's text for a skin, leaving out the part `without` ("" :
// none).
std::string WebBoxSkinLayText(int uiType, const std::string& without);
// Writes one placeholder picture "<id>.PNG" into the skin folder.
bool WriteWebBoxSkinPicture(const std::string& programFolder, int id, int width, int height, uint32_t colour);

// Writes the layout files and pictures below a program folder (program
// path): both skins, or only `uiType` (0 or 1) when it is not -1, without
// the part `without` in the layout files. False, with the reason in *error,
// when something cannot be written.
bool WriteWebBoxSkin(const std::string& programFolder, int uiType, const std::string& without, std::string* error);

} // namespace GameTools
