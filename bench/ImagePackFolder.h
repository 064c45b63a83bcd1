#pragma once
// A resource folder holding one pack of images for the benchmarks that draw
// pack images by id.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/Loader/PackDataGetBridge.h"
#include "Platform/Os/SystemPath.h"
#include "tools/ImageRecordWriter.h"
#include "tools/MpkWriter.h"
#include "tools/PackRecordWriter.h"
#include "tools/ResContainerWriter.h"

// Writes `images` as pack 10000 into a fresh resource folder `dir` and
// points the pack reader at it. False, with a message, when the folder
// cannot be written.
inline bool InstallImagePackFolder(const std::filesystem::path& dir,
                                   const std::vector<GameTools::ImageRecordData>& images) {
  std::filesystem::remove_all(dir);
  GameTools::MpkWriter pack(1);
  for (const GameTools::ImageRecordData& image : images)
    pack.AddRecord(image.fields.id, GameTools::EncodePackRecord(image.fields), pack.AddData(image.stored));
  const std::string folder = Os::FromSystemPath(dir.string());
  if (GameTools::WriteResourceFolder(folder, {{10000, pack.Build()}}).empty()) {
    std::fprintf(stderr, "could not write the pack\n");
    return false;
  }
  PackDataGetBridge::Instance()->InitFolders(folder, nullptr);
  return true;
}
