/*
 * Builds flat-coloured test pictures for a fixed table of ids and files them into packs.
 * GuiFixedImages expands each run of the table into images through GuiPicture, and WriteGuiImages
 * hands the result to WriteGuiImageFolder. That function drops duplicate ids, encodes each picture
 * as a tiled record in the pack its id maps to, and leaves the container files to
 * WriteResourceFolder. Nothing reaches the disk until every id has been checked and every pack
 * built.
 */
#include "tools/GuiImagesWriter.h"

#include <algorithm>
#include <map>

#include "Core/PackIndex/FileHashRecord.h"
#include "tools/MpkWriter.h"
#include "tools/PackRecordWriter.h"
#include "tools/ResContainerWriter.h"

namespace GameTools {

namespace {

// A run of images: ids first + offsets[i], one colour each.
struct Run {
  uint32_t first;
  uint16_t width;
  uint16_t height;
  std::vector<std::pair<uint32_t, uint32_t>> images; // offset, colour
};

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<Run>& FixedRuns() {
  using namespace GuiImageIds;
  static const std::vector<Run> runs = {
      {kScrollThumb, 16, 20, {{0, 0xFF3070C0u}, {1, 0xFF50A0F0u}, {2, 0xFF204880u}, {3, 0xFF808080u}}},
      {kScrollUp, 16, 16, {{0, 0xFF30A050u}, {1, 0xFF60D080u}, {2, 0xFF206030u}, {3, 0xFF909090u}}},
      {kScrollDown, 16, 16, {{0, 0xFFC08030u}, {1, 0xFFF0B060u}, {2, 0xFF805020u}, {3, 0xFFA0A0A0u}}},
      {kScrollTrack, 16, 30, {{0, 0xFF404858u}}},
      {kButton, 60, 20, {{0, 0xFF2060D0u}, {1, 0xFF40A0FFu}, {2, 0xFF103070u}, {3, 0xFF707070u}}},
      {kButtonSparse, 60, 20, {{0, 0xFFC03040u}, {2, 0xFF701020u}}},
      {kFrame,
       8,
       8,
       {{0, 0xFFB0A060u},
        {1, 0xFF908040u},
        {2, 0xFFA09050u},
        {3, 0xFF807030u},
        {4, 0xFFE0D090u},
        {5, 0xFFD0C080u},
        {6, 0xFFC8B878u},
        {7, 0xFFB8A868u},
        {8, 0xFF302818u}}},
      {kHighlight, 64, 16, {{0, 0xFF5080B0u}, {1, 0xFF3060A0u}}},
      {kCheckBox, 16, 16, {{0, 0xFFE0E0E0u}, {1, 0xFF40C040u}}},
      {kTreeIcon, 12, 12, {{0, 0xFFD0A020u}, {1, 0xFFA07010u}}},
      {kMenu, 64, 18, {{0, 0xFF283040u}, {1, 0xFF4868A0u}, {2, 0xFF606878u}}},
      {kSlot, 36, 36, {{0, 0xFF584830u}}},
  };
  return runs;
}

// The pack the game asks for when it lacks the image: ten per hundred
// thousand ids, the avatar classes split by part (the bucket's last
// digit). Its container is the image's bucket.
uint32_t PackOfImageId(uint32_t id) { return id / 100000u * 10u + GetResourceBucket(id) % 10u; }

} // namespace

Picture GuiPicture(uint16_t width, uint16_t height, uint32_t argb) {
  Picture p;
  p.width = width;
  p.height = height;
  p.argb.assign(size_t(width) * height, argb);
  // The cut grows with the shorter side: 8 / 8 gives 1, 20 / 8 gives 2, and 36 / 8 gives 4,
  // clamped to 3.
  const int depth = std::clamp(std::min<int>(width, height) / 8, 1, 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int dx = std::min(x, width - 1 - x), dy = std::min(y, height - 1 - y);
      // dx and dy are distances to the nearest edges, so depth 2 clears three pixels in each
      // corner: the corner itself and its two neighbours.
      if (dx + dy < depth)
        p.argb[size_t(y) * width + size_t(x)] = 0;
    }
  return p;
}

std::vector<GuiImage> GuiFixedImages() {
  std::vector<GuiImage> images;
  for (const Run& run : FixedRuns())
    for (const auto& [offset, colour] : run.images) {
      GuiImage image{run.first + offset, GuiPicture(run.width, run.height, colour)};
      if (run.first == GuiImageIds::kCheckBox && offset == 1) {
        // The checked box carries a white mark in its middle.
        for (int y = 5; y < 11; ++y)
          for (int x = 5; x < 11; ++x)
            image.picture.argb[size_t(y) * run.width + size_t(x)] = 0xFFFFFFFFu;
      }
      images.push_back(std::move(image));
    }
  return images;
}

bool WriteGuiImageFolder(const std::string& folder, const std::vector<GuiImage>& images) {
  // Holds pointers into `images`, which must stay unchanged until the loop below ends. The map
  // lets a later duplicate win and feeds records to the packs in ascending id order.
  std::map<uint32_t, const Picture*> byId;
  for (const GuiImage& image : images)
    byId[image.id] = &image.picture;
  std::map<uint32_t, MpkWriter> packs; // by pack
  for (const auto& [id, picture] : byId) {
    if (GetResourceBucket(id) >= uint32_t(kResourceBucketCount))
      return false;
    MpkWriter& pack = packs.try_emplace(PackOfImageId(id), uint16_t(1)).first->second;
    ImageRecordData record = MakeTiledImage(id, *picture, 21, 4, BlockCompression::Deflate);
    pack.AddRecord(id, EncodePackRecord(record.fields), pack.AddData(std::move(record.stored)));
  }
  std::vector<ContainerPack> built;
  for (const auto& [number, pack] : packs)
    built.push_back({number, pack.Build()});
  // An empty list counts as success without touching the folder; otherwise an empty result from
  // WriteResourceFolder means failure.
  return built.empty() || !WriteResourceFolder(folder, built).empty();
}

bool WriteGuiImages(const std::string& folder) { return WriteGuiImageFolder(folder, GuiFixedImages()); }

} // namespace GameTools
