#pragma once
// The launcher's skin pictures, drawn as placeholders: the art of the
// original is not to be had, so each picture is a plain drawing of the size
// and channels the launcher's dialogs expect, written as "<id>.png".
//
//   id        size        channels  what
//   128       32 x 32     RGBA      program icon
//   400       591 x 601   RGB       game list: background (caption band 50 px,
//                                   web area (14, 51)-(576, 586) framed)
//   401-403   24 x 23     RGB       game list: close button normal, hover, pressed
//   404-406   24 x 23     RGB       game list: minimise button
//   407-409   60 x 23     RGB       game list: third button
//   410       539 x 125   RGBA      download dialog: background
//   411       454 x 14    RGBA      download dialog: progress track
//   412       454 x 14    RGBA      download dialog: progress fill
//   413-415   28 x 27     RGBA      download dialog: close button
//
// The same call always draws the same pixels.
#include <string>
#include <vector>

namespace GameTools {

struct LauncherSkinPicture {
  int id;
  int width;
  int height;
  bool alpha;
};

// Every picture the launcher carries, in id order.
const std::vector<LauncherSkinPicture>& LauncherSkinPictures();

// Writes every picture into the folder (a system path, made when missing).
// False, with the reason in *error, when one cannot be written.
bool WriteLauncherSkin(const std::string& folder, std::string* error);

} // namespace GameTools
