#pragma once
// The layouts and pictures of the game windows built so far, from one
// description per window (tools/windows/GameWindows.def): the window's
// layout name, its place on a 1024 x 768 screen and its size, its children
// by name, layout type, place and image, and the pictures its images need.
// Layouts are written through the layout writer ("<name>.lay"); pictures
// as packs of a pack folder (like "<game>\resource2"), each picture one
// colour of its own inside a one-pixel frame of a darker shade, so that
// every image id is told apart on a screenshot; a button's four states and
// an animation's frames are runs of ids.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/GuiImagesWriter.h"

namespace GameTools {

struct WindowControlDescription {
  int32_t type = 1; // the layout's UIType
  std::string name;
  int32_t x = 0, y = 0, width = 0, height = 0;
  uint32_t image = 0;
  // A scroll bar's arrow and thumb pictures (up, down, thumb); all 0: the
  // child is written as a plain record.
  uint32_t barImages[3] = {};
  std::string hint; // GB2312; shown when the pointer rests on the control
};

struct WindowImageDescription {
  enum class Kind : uint8_t { Flat, Button, Animation };
  Kind kind = Kind::Flat;
  uint32_t first = 0;
  int32_t count = 1;
  uint16_t width = 0, height = 0;
};

struct WindowDescription {
  std::string name;
  int32_t x = 0, y = 0, width = 0, height = 0;
  uint32_t image = 0;
  std::vector<WindowControlDescription> controls;
  std::vector<WindowImageDescription> images;
};

// Every described window, in the order of GameWindows.def.
const std::vector<WindowDescription>& GameWindowDescriptions();
// The window of that layout name; null when none is described.
const WindowDescription* FindGameWindow(const std::string& name);

// The ".lay" text of the window.
std::string GameWindowLayoutText(const WindowDescription& window);
// Writes "<folder>\<name>.lay" (program path) for each named window, every
// described window when `names` is empty. False, writing nothing, when a
// name is not described (it goes to `unknown`); false when a file cannot
// be written.
bool WriteGameWindowLayouts(const std::string& folder, const std::vector<std::string>& names, std::string* unknown);

// The pictures of every described window, by id (an id two windows share
// is drawn once).
std::vector<GuiImage> GameWindowImages();
// The colour inside the frame of that window picture, as GameWindowImages
// draws it, without drawing any: 0 when no window has the id or its picture
// has no inside.
uint32_t GameWindowImageFill(uint32_t id);
// A picture of one colour with a one-pixel frame of a darker shade.
Picture FramedPicture(uint16_t width, uint16_t height, uint32_t argb);
// Writes the windows' pictures into the pack folder (made when missing).
bool WriteGameWindowImages(const std::string& packFolder);
// The same pictures as loose files below an image folder ("<game>\image"),
// for a client that runs without packs.
bool WriteGameWindowImagesLoose(const std::string& imageFolder);

} // namespace GameTools
