#pragma once
// Which pictures of each avatar part can be drawn now. The action table
// promises a number of frames per part and action; the index asks the canvas
// for every picture id so promised and keeps, per action and direction, the
// codes of the frames whose pictures are there. Pictures arrive with resource
// packs, some while the game runs: when the canvas installs a bucket of the
// avatar image classes it hands the pack numbers here (FollowPackUpdates)
// and the parts of those packs are built again in place.
//
// Picture ids: part x 100000 + action x 1000 + direction x 100 + frame, in
// unsigned 32-bit arithmetic. Action 7 with n frames gets two more that show
// frame n - 1; action 6 gets one more that shows frame n - 1 of action 5.
// A list holds at most 30 frames (extras included): longer promises are cut.
//
// In pack mode the info also takes the picture size and the content box from
// the pack record of the stand pose (action 0, direction 4): the last of its
// frames that has a record decides; without packs they stay 512 and zero.
//
// Part ids 0 to 99,998 are indexed; tables, once made, live for the process.
// Game thread only (the canvas installs buckets on the game thread).
#include <cstdint>
#include <vector>

#include "Core/Thread/RDSmartPtr.h"

class ICanvas;
class DXCanvasCL;

// The frame codes (action x 1000 + direction x 100 + frame) of the available
// frames of each action and direction, in frame order. The extra frames of
// actions 6 and 7 carry their own frame number, not the one they show.
class PartFrameTable : public RDSmartPointBaseCL {
public:
  static constexpr int kActions = 25;
  static constexpr int kDirections = 8;
  static constexpr int kMaxFrames = 30;
  int32_t codes[kActions][kDirections][kMaxFrames] = {};
};

// The number of valid codes of each list, then the picture size and the
// content box of the part's pictures.
class PartFrameInfo : public RDSmartPointBaseCL {
public:
  int32_t count[PartFrameTable::kActions][PartFrameTable::kDirections] = {};
  int32_t size = 512;
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
};

class PartFrameIndex {
public:
  static constexpr uint32_t kPartCount = 99999; // ids 0 to 99,998

  // The index of the process, made on first use and never destroyed.
  static PartFrameIndex* Instance();

  // The part's frame table, built through the canvas on the first request
  // and handed out as it is afterwards; empty for ids above 99,998.
  RDSmartPtr<PartFrameTable> GetFrameTable(ICanvas* canvas, uint32_t partId);
  // The part's info, made on the first request (size 512, box zero; the
  // counts are filled when the frame table is built, so callers ask for the
  // table first); empty for ids above 99,998.
  RDSmartPtr<PartFrameInfo> GetFrameInfo(uint32_t partId);
  // A pack of part `code` / 10 arrived: when that part has a frame table its
  // lists and counts are built again in place (the box only from pictures
  // that are there). Nothing for parts not yet built or ids above 99,998.
  void RebuildPart(ICanvas* canvas, uint32_t code);

  // Has the canvas hand the pack numbers of every avatar bucket it installs
  // to RebuildPart. The game shell calls it once when it makes the canvas.
  static void FollowPackUpdates(DXCanvasCL& canvas);

private:
  PartFrameIndex();
  void Build(ICanvas* canvas, uint32_t partId, PartFrameTable& table, PartFrameInfo& info, bool rebuild);

  std::vector<RDSmartPtr<PartFrameTable>> tables_;
  std::vector<RDSmartPtr<PartFrameInfo>> infos_;
};
