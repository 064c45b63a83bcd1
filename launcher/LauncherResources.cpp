/*
 * Looks up a picture number by binary search and decodes the bytes found into a new image.
 */
#include "launcher/LauncherResources.h"

#include "launcher/EmbeddedPng.h"

#include <algorithm>

std::span<const uint8_t> PngResourceBytes(int id) {
  const EmbeddedPng* end = kEmbeddedPngs + kEmbeddedPngCount;
  // Needs the table in ascending id order; a number between two entries lands on the larger one,
  // which the next test rejects.
  const EmbeddedPng* found =
      std::lower_bound(kEmbeddedPngs, end, id, [](const EmbeddedPng& e, int wanted) { return e.id < wanted; });
  if (found == end || found->id != id)
    return {};
  return {found->data, found->size};
}

std::unique_ptr<Dialog::SkinImage> LoadPngResource(int id) {
  const std::span<const uint8_t> bytes = PngResourceBytes(id);
  if (bytes.empty())
    return nullptr;
  return Dialog::SkinImage::FromPng(bytes.data(), bytes.size());
}
