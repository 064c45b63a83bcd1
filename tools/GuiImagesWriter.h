#pragma once
// The GUI toolkit's fixed images as pack images, for tests, the demo folder
// and screenshots: every image is a small picture of a colour of its own
// whose corner pixels are transparent (so that pixel hit tests have
// something to miss), written as 32-bit tiled records into the containers
// of a pack folder such as "<game>\resource2".
//
//   id (first)     images           size     what
//   1900100100     100 - 103        16 x 20  scroll bar thumb (button group)
//   1900100104     104 - 107        16 x 16  scroll bar up / left arrow
//   1900100108     108 - 111        16 x 16  scroll bar down / right arrow
//   1900100120     120              16 x 30  scroll bar track
//   1900100200     200 - 203        60 x 20  button with all four states
//   1900100210     210, 212         60 x 20  button with normal and pressed only
//   1900190000     00 - 08           8 x 8   frame pieces of the hint box
//   1900010073     73, 74           64 x 16  row highlights (mouse over, selected)
//   1900112013     13, 14           16 x 16  check box (unchecked, checked with a mark)
//   1902100009     09, 10           12 x 12  tree node icons
//   840100000      00 - 02          64 x 18  pop-up menu pieces
//   1900110036     36               36 x 36  item slot
#include <cstdint>
#include <string>
#include <vector>

#include "tools/ImageRecordWriter.h"

namespace GameTools {

namespace GuiImageIds {
constexpr uint32_t kScrollThumb = 1900100100u;
constexpr uint32_t kScrollUp = 1900100104u;
constexpr uint32_t kScrollDown = 1900100108u;
constexpr uint32_t kScrollTrack = 1900100120u;
constexpr uint32_t kButton = 1900100200u;
constexpr uint32_t kButtonSparse = 1900100210u;
constexpr uint32_t kFrame = 1900190000u;
constexpr uint32_t kHighlight = 1900010073u;
constexpr uint32_t kCheckBox = 1900112013u;
constexpr uint32_t kTreeIcon = 1902100009u;
constexpr uint32_t kMenu = 840100000u;
constexpr uint32_t kSlot = 1900110036u;
} // namespace GuiImageIds

struct GuiImage {
  uint32_t id = 0;
  Picture picture;
};

// width x height pixels of one colour; the pixels nearest each corner (up
// to 3 deep, fewer on small pictures, at least the corner pixel itself) are
// transparent black.
Picture GuiPicture(uint16_t width, uint16_t height, uint32_t argb);
// The toolkit's fixed images (the table above), in that order.
std::vector<GuiImage> GuiFixedImages();

// Writes the images into the pack folder (made when missing): each in the
// pack the game asks for when it lacks the image (ten per hundred thousand
// ids, the avatar classes split by part), the packs in the containers of
// their buckets, replacing containers of
// those numbers that are there. A later image of the same id replaces an
// earlier one. False when an image has an id no pack can hold (run-time
// ids from 2,000,000,000) or a file cannot be written.
bool WriteGuiImageFolder(const std::string& folder, const std::vector<GuiImage>& images);
// The fixed images into the pack folder.
bool WriteGuiImages(const std::string& folder);

} // namespace GameTools
