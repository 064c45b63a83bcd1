/*
 * Turns the map held by a data server into the terrain the game queries, marks and finds paths on.
 * A read hands over to TakeOver, which copies sizes and texts, points at the server's cell rows
 * and logic grid in place, then builds the effect items and moving objects. WalkTest boils a
 * cell's flags and logic bits down to one byte, and the methods that change those bits refresh it,
 * because IsBlock and the grid search read the byte alone. Tracks are first sought with one direct
 * grid search; when that falls short and the caller allows it, short searches are joined along a
 * route of guide blocks.
 */
#include "GameBaseLib/Terrain/TerrainCL.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Memory/SmallObjectPool.h"
#include "GameBaseLib/Terrain/SearchGuidePath.h"
#include "GameBaseLib/Terrain/SearchMapPath.h"
#include "Platform/Render/RenderStates.h"

namespace {

GuideNode EmptyGuideNode() {
  GuideNode node{};
  node.row = node.column = node.cellX = node.cellY = -1;
  return node;
}
// One shared empty node, so GetGuideNode can return a reference even for blocks outside the grid.
const GuideNode kEmptyGuideNode = EmptyGuideNode();

// Table entries start with row and column -1, so this also rejects entries that were never filled.
bool HasGuideNode(const GuideNode& node) { return node.row != -1 && node.column != -1; }

// The guide block of a cell and the three neighbours on the side of the
// block's centre where the cell lies, in the order they are tried.
void GuideCandidates(int x, int y, int (&cells)[4][2]) {
  // Cell (25, 30) lies in block (2, 2), whose centre is (27, 27). It is left of and below the
  // centre, so the candidates are (2, 2), (1, 2), (1, 3) and (2, 3). At the map's edge a candidate
  // may be -1 or past the last block; GetGuideNode answers those with the empty node.
  const int c = x / TerrainCL::kGuideBlock, r = y / TerrainCL::kGuideBlock;
  const int cx = c * TerrainCL::kGuideBlock + 5, cy = r * TerrainCL::kGuideBlock + 5;
  int dx[3], dy[3];
  if (x <= cx && y <= cy) {
    const int a[3][2] = {{-1, 0}, {-1, -1}, {0, -1}};
    for (int i = 0; i < 3; ++i)
      dx[i] = a[i][0], dy[i] = a[i][1];
  } else if (x < cx && y > cy) {
    const int a[3][2] = {{-1, 0}, {-1, 1}, {0, 1}};
    for (int i = 0; i < 3; ++i)
      dx[i] = a[i][0], dy[i] = a[i][1];
  } else if (x > cx && y < cy) {
    const int a[3][2] = {{0, -1}, {1, -1}, {1, 0}};
    for (int i = 0; i < 3; ++i)
      dx[i] = a[i][0], dy[i] = a[i][1];
  } else {
    const int a[3][2] = {{0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 3; ++i)
      dx[i] = a[i][0], dy[i] = a[i][1];
  }
  cells[0][0] = c;
  cells[0][1] = r;
  for (int i = 0; i < 3; ++i) {
    cells[i + 1][0] = c + dx[i];
    cells[i + 1][1] = r + dy[i];
  }
}

// Appends the points of a leg, skipping one that repeats the track's last.
void AppendLeg(Track& track, const Track& leg) {
  // Neighbouring legs share the cell where they meet, which would otherwise appear twice.
  // Comparing floats exactly works because the search writes whole cell coordinates.
  for (const TrackPoint& p : leg)
    if (track.empty() || track.back().x != p.x || track.back().y != p.y)
      track.push_back(p);
}

} // namespace

TerrainCL::TerrainCL(ICanvas* canvas)
    : m_pCanvas(canvas), m_guideTable(new GuideNode[kGuideTableSize]), m_server(new TerrainDataServer) {
  for (uint32_t i = 0; i < kGuideTableSize; ++i) {
    m_guideTable[i].row = -1;
    m_guideTable[i].column = -1;
  }
  m_server->SetCanvas(m_pCanvas);
  m_server->SetGuideTable(m_guideTable.get());
  m_scratch.reserve(64);
}

// The server holds a raw pointer into the guide table, so it goes first; the table is freed with
// the members after this body.
TerrainCL::~TerrainCL() {
  m_moveObjects.clear();
  m_effectItems.clear();
  m_server.reset();
}

void* TerrainCL::TakePoolBlock(size_t size) { return GetGlobalSmallObjectPool()->Alloc(size); }

// Must run after every successful read, as the old row and logic pointers belong to the server's
// previous map. Without cell rows the size becomes 0 x 0, which makes every Cell lookup null. The
// walk bytes come last because WalkTest needs the new pointers and sizes.
void TerrainCL::TakeGrids() {
  m_ppRows = m_server->GetCellRows();
  m_nCellsW = m_ppRows ? m_server->GetWidth() : 0;
  m_nCellsH = m_ppRows ? m_server->GetHeight() : 0;
  CTerrainLogic& logic = m_server->GetLogic();
  // Row 0 stands for the whole grid: Logic and ResetTakeGrid treat the rows as one contiguous
  // block.
  m_pLogic = logic.GetRow(0);
  m_nLogicW = m_pLogic ? logic.GetWidth() : 0;
  m_nLogicH = m_pLogic ? logic.GetHeight() : 0;
  m_cellTakes.assign(size_t(m_nCellsW) * size_t(m_nCellsH), 0);
  RebuildWalk();
}

int TerrainCL::Read(const std::string& path) {
  RD_TRY
  const int result = m_server->Read(path);
  if (result)
    m_strPath = path;
  return TakeOver(result);
  RD_CATCH("TerrainCL::Read")
}

int TerrainCL::ReadMemory(const uint8_t* data, size_t size, const std::string& name, uint32_t maxUnpacked) {
  RD_TRY
  const int result = m_server->ReadMemory(data, size, name, maxUnpacked);
  if (result)
    m_strPath = name;
  return TakeOver(result);
  RD_CATCH("TerrainCL::Read")
}

int TerrainCL::TakeOver(int result) {
  // A refused map leaves the server's previous map, and so the terrain's.
  if (!result)
    return result;
  m_nWidth = m_server->GetWidth();
  m_nHeight = m_server->GetHeight();
  m_strTextA = m_server->GetTextA();
  m_strTextB = m_server->GetTextB();
  TakeGrids();
  // Counts outside the cells belong to roles of the previous map; TakeGrids resets only the counts
  // inside.
  m_outsideTakes.clear();
  // The records must be in place before the effect items are made from them. DrawEffect later
  // changes this vector, setting imageId to 0 where drawing failed.
  m_effects = m_server->GetEffects();
  MakeTerrainEffectLst();
  MakeMoveObjects();
  return result;
}

int TerrainCL::ReadHeader(const std::string& path) {
  if (!m_server->ReadHeader(path))
    return 0; // the server kept everything
  m_nWidth = m_server->GetWidth();
  m_nHeight = m_server->GetHeight();
  m_strTextA = m_server->GetTextA();
  m_strTextB = m_server->GetTextB();
  m_strPath = path;
  TakeGrids();
  return 1;
}

void TerrainCL::MakeTerrainEffectLst() {
  RD_TRY
  m_effectItems.clear();
  for (const TerrainEffectRecord& record : m_effects) {
    // Records with this bit become items here and are skipped by DrawEffect, whose mask 0x1E
    // includes it, so no record is handled by both.
    if (!(record.flags & 0x2))
      continue;
    void* block = TakePoolBlock(sizeof(TerrainEffectItemCL));
    if (!block) {
      RDLogCL::Instance()->LogF("Terrain: no pool memory for the ground effect %u at (%d, %d); left out",
                                record.imageId, record.x, record.y);
      continue;
    }
    RDSmartPtr<TerrainEffectItemCL> item(new (block) TerrainEffectItemCL(m_pCanvas));
    item->Init(record);
    m_effectItems.push_back(std::move(item));
  }
  RD_CATCH("TerrainCL::MakeTerrainEffectLst")
}

void TerrainCL::MakeMoveObjects() {
  m_moveObjects.clear();
  for (const TerrainMoveObjectRecord& record : m_server->GetMoveObjects()) {
    // With no way point or a single one there are no two stamps to compare, so the path check is
    // skipped and the object is made.
    if (record.wayPoints.size() > 1 && !TerrainMoveObjectCL::IsPathValid(record.wayPoints)) {
      RDLogCL::Instance()->LogF("Terrain: the moving object of part %u has way-point stamps that do not grow; left out",
                                record.partId);
      continue;
    }
    void* block = TakePoolBlock(sizeof(TerrainMoveObjectCL));
    if (!block) {
      RDLogCL::Instance()->LogF("Terrain: no pool memory for the moving object of part %u; left out", record.partId);
      continue;
    }
    RDSmartPtr<TerrainMoveObjectCL> object(new (block) TerrainMoveObjectCL(m_pCanvas, record.name, record.partId));
    object->SetRecord(record);
    m_moveObjects.push_back(std::move(object));
  }
}

const TerrainCell* TerrainCL::GetCell(int x, int y) const { return Cell(x, y); }

void TerrainCL::SetBlock(int x, int y, int on) {
  if (TerrainCell* c = Cell(x, y))
    c->flags = on ? (c->flags | kFlagBlock) : (c->flags & ~kFlagBlock);
  // The byte must follow the flag at once, or searches would go on using the old answer. A cell
  // with the pass mark stays open even with its block flag set.
  UpdateWalk(x, y);
}

// The order of the tests is the rule: dynamic block beats pass mark, and pass mark beats static
// block and occupation. Flags 0x9 with logic 0x1 give 0 (block, pass mark, occupied), while the
// same flags with logic 0x100001 give 1. A cell without a logic word is blocked unless it has the
// pass mark.
int TerrainCL::WalkTest(int x, int y) {
  const TerrainCell* c = Cell(x, y);
  if (!c)
    return 1;
  const uint32_t* logic = Logic(x, y);
  if (logic && (*logic & kLogicDynamicBlock))
    return 1;
  if (c->flags & kFlagPassMark)
    return 0;
  if (c->flags & kFlagBlock)
    return 1;
  return logic ? int(*logic & kLogicOccupied) : 1;
}

void TerrainCL::RebuildWalk() {
  // For a grid replaced or wiped as a whole; single changes go through UpdateWalk. With no cells
  // the array is empty and GetWalkBytes returns null.
  m_walk.assign(size_t(m_nCellsW) * size_t(m_nCellsH), 1);
  for (int y = 0; y < m_nCellsH; ++y)
    for (int x = 0; x < m_nCellsW; ++x)
      m_walk[size_t(y) * size_t(m_nCellsW) + size_t(x)] = uint8_t(WalkTest(x, y));
}

int TerrainCL::IsDynamicBlock(int x, int y) {
  const uint32_t* logic = Logic(x, y);
  // Outside the logic grid the answer is 0, unlike IsOccupied, which says 1 there.
  return logic && (*logic & kLogicDynamicBlock) ? 1 : 0;
}

// Looks at the cell flags alone, so roles and dynamic blocks do not show here.
int TerrainCL::IsStaticBlock(int x, int y) {
  const TerrainCell* c = Cell(x, y);
  if (!c)
    return 1;
  return (c->flags & kFlagPassMark) ? 0 : int(c->flags & kFlagBlock);
}

int TerrainCL::IsOccupied(int x, int y) {
  const uint32_t* logic = Logic(x, y);
  return logic ? int(*logic & kLogicOccupied) : 1;
}

// Bit 3 is kFlagPassMark. The 1 given outside the cells does not open them for walking, since
// WalkTest blocks a missing cell before it looks at the mark.
int TerrainCL::IsPassMark(int x, int y) {
  const TerrainCell* c = Cell(x, y);
  return c ? int((c->flags >> 3) & 1u) : 1;
}

// Either the cell's flag or the logic grid's fly bit blocks flight; the pass mark has no say.
int TerrainCL::IsFlyBlock(int x, int y) {
  const TerrainCell* c = Cell(x, y);
  if (!c)
    return 1;
  if (c->flags & kFlagFlyBlock)
    return 1;
  const uint32_t* logic = Logic(x, y);
  return logic ? int((*logic >> 1) & 1u) : 1;
}

uint32_t TerrainCL::GetLayer1Image(int x, int y) {
  const TerrainCell* c = Cell(x, y);
  return c ? c->layer1 : 0;
}
uint32_t TerrainCL::GetLayer2Image(int x, int y) {
  const TerrainCell* c = Cell(x, y);
  return c ? c->layer2 : 0;
}
uint32_t TerrainCL::GetLayer3Image(int x, int y) {
  const TerrainCell* c = Cell(x, y);
  return c ? c->layer3 : 0;
}
int32_t TerrainCL::GetCellValue6(int x, int y) {
  const TerrainCell* c = Cell(x, y);
  // Outside the cells this gives -1, where the image getters give 0.
  return c ? c->value6 : -1;
}

// Returns a reference the caller counts on directly. Outside the cells the lookup itself creates
// an entry of 0; for example (3, -1) has the key 3 - 65536 = -65533.
int32_t& TerrainCL::TakeCount(int x, int y) {
  if (x >= 0 && y >= 0 && x < m_nCellsW && y < m_nCellsH)
    return m_cellTakes[size_t(y) * size_t(m_nCellsW) + size_t(x)];
  // Outside the cells: counted by key as well, though no cell is marked.
  return m_outsideTakes[int64_t(x) + int64_t(y) * 65536];
}

// Only the first role changes the cell: with two roles the count goes 0, 1, 2 and the occupied bit
// is set once. The bit must be set before UpdateWalk reads it.
void TerrainCL::TakeGrid(int x, int y) {
  int32_t& count = TakeCount(x, y);
  if (count <= 0) {
    if (uint32_t* logic = Logic(x, y))
      *logic |= kLogicOccupied;
    UpdateWalk(x, y);
    count = 0;
  }
  ++count;
}

void TerrainCL::ClearTakeGrid(int x, int y) {
  int32_t& count = TakeCount(x, y);
  // A leave without a matching take is ignored, so the count cannot go negative and swallow a
  // later take.
  if (count <= 0)
    return;
  // The bit falls with the last role: from 2 to 1 the cell stays occupied, from 1 to 0 it is
  // freed.
  if (--count == 0) {
    if (uint32_t* logic = Logic(x, y))
      *logic &= ~kLogicOccupied;
    UpdateWalk(x, y);
  }
}

// Not counted, unlike the role marks: one call with 0 undoes any number of calls with 1.
void TerrainCL::SetDynamicBlock(int x, int y, int on) {
  if (uint32_t* logic = Logic(x, y))
    *logic = on ? (*logic | kLogicDynamicBlock) : (*logic & ~kLogicDynamicBlock);
  UpdateWalk(x, y);
}

void TerrainCL::ResetTakeGrid() {
  std::fill(m_cellTakes.begin(), m_cellTakes.end(), 0);
  m_outsideTakes.clear();
  // Zeroing whole words also drops the dynamic and fly block bits, not just the role marks. The
  // flags in the cells stay, so the walk bytes are worked out again from those.
  if (m_pLogic)
    std::memset(m_pLogic, 0, size_t(m_nLogicW) * size_t(m_nLogicH) * sizeof(uint32_t));
  RebuildWalk();
}

void TerrainCL::GetNeedPacks(std::vector<int32_t>& packs) {
  packs.clear();
  for (const std::string& name : m_server->GetPackNames()) {
    // The leading number of the name, as the C library reads it.
    size_t at = 0;
    while (at < name.size() && (name[at] == ' ' || name[at] == '\t'))
      ++at;
    const char* first = name.data() + at;
    const char* last = name.data() + name.size();
    // std::from_chars accepts a minus sign but no plus, so the plus is skipped by hand.
    if (first != last && *first == '+')
      ++first;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // " +12abc" yields 12, as parsing stops at the first non-digit. A name with no leading number,
    // the number 0, or one too large for 32 bits is left out.
    if (error != std::errc() || end == first || value == 0)
      continue;
    packs.push_back(value);
  }
}

const GuideNode& TerrainCL::GetGuideNode(int column, int row) const {
  // The division drops an incomplete block at the right or bottom edge: a width of 100 gives 9
  // columns, 0 to 8, so cell 99 in column 9 has no guide node.
  if (column < 0 || row < 0 || column >= m_nWidth / kGuideBlock || row >= m_nHeight / kGuideBlock || column >= 256 ||
      row >= 256)
    return kEmptyGuideNode;
  return m_guideTable[GuideIndex(row, column)];
}

void TerrainCL::DrawEffect(int cy, int cx, ICanvas* canvas, int viewWidth, int viewHeight) {
  RD_TRY
  if (!canvas)
    return;
  // The sums are 64-bit so that extreme positions cannot overflow. With cx 5000 and a view 800
  // wide, records from x 3576 to 5912 are drawn.
  const int64_t left = int64_t(cx) - viewWidth / 2 - 1024, right = int64_t(cx) + viewWidth / 2 + 512;
  const int64_t top = int64_t(cy) - viewHeight / 2 - 1024, bottom = int64_t(cy) + viewHeight / 2 + 512;
  for (TerrainEffectRecord& record : m_effects) {
    if (record.imageId == 0 || (record.flags & 0x1E) != 0)
      continue;
    if (record.x < left || record.x > right || record.y < top || record.y > bottom)
      continue;
    const bool additive = (record.flags & 0x1) != 0;
    if (additive) {
      // Blend factors of one add the image to what is already on the screen, so its black parts
      // leave no trace.
      canvas->PushRenderState(Gfx::kRsSrcBlend, Gfx::kBlendOne);
      canvas->PushRenderState(Gfx::kRsDestBlend, Gfx::kBlendOne);
    }
    if (!canvas->DrawImageEx(record.x, record.y, record.imageId, 0xFFFFFFFFu, record.drawParam))
      record.imageId = 0; // never tried again
    // The flush stands between push and pop, so that pending sprites are not left to be drawn
    // under the states that follow.
    canvas->SpriteFlush();
    if (additive) {
      canvas->PopRenderState(Gfx::kRsDestBlend);
      canvas->PopRenderState(Gfx::kRsSrcBlend);
    }
  }
  RD_CATCH("TerrainCL::DrawEffect")
}

int TerrainCL::GetAStarTrack(int fromX, int fromY, int toX, int toY, Track& track, int useGuide) {
  RD_TRY
  if (!m_ppRows)
    return 0;
  SearchMapPath* grid = SearchMapPath::Instance();
  // The budget lives in the shared search instance and remains set after this call.
  if (useGuide)
    grid->SetBudget(800);
  grid->GetTrack(fromX, fromY, toX, toY, &track, this);
  if (!track.empty()) {
    const TrackPoint& last = track.back();
    // Ending beside the goal counts, as a blocked goal cannot be entered: for goal (10, 10) a
    // track ending on (11, 9) is accepted.
    if (std::abs(int(last.x) - toX) < 2 && std::abs(int(last.y) - toY) < 2)
      return 1;
  }
  // A 0 here still leaves the partial track towards the goal with the caller.
  if (!useGuide)
    return 0;
  // The guide legs are appended to the track, so the partial direct track has to go first.
  track.clear();
  return GuideTrack(fromX, fromY, toX, toY, track);
  RD_CATCH("TerrainCL::GetAStarTrack")
}

// Works in three steps: price up to 4 x 4 pairs of start and goal guide nodes, sort them by cost,
// then walk them until one joins up. Returns 0 with an empty track when none does.
int TerrainCL::GuideTrack(int fromX, int fromY, int toX, int toY, Track& track) {
  SearchMapPath* grid = SearchMapPath::Instance();
  SearchGuidePath* guide = SearchGuidePath::Instance();
  int from[4][2], to[4][2];
  GuideCandidates(fromX, fromY, from);
  GuideCandidates(toX, toY, to);

  // A leg's track ends on the guide node's cell (or is empty because the
  // walk starts there).
  const auto reaches = [&](int x, int y, const GuideNode& node) {
    // GetTrack leaves the track as it was when it finds no enterable cell, so old points must be
    // cleared or they would pass for this search's result.
    m_scratch.clear();
    grid->SetBudget(400);
    grid->GetTrack(x, y, node.cellX, node.cellY, &m_scratch, this);
    if (m_scratch.empty())
      return x == node.cellX && y == node.cellY;
    return int(m_scratch.back().x) == node.cellX && int(m_scratch.back().y) == node.cellY;
  };

  // Every usable pair with its cost, in the order met: the walk tries them
  // cheapest first (the first met among equals), and a pair whose walk
  // breaks hands over to the next.
  struct GuidePair {
    const GuideNode* from;
    const GuideNode* to;
    int32_t cost;
  };
  std::array<GuidePair, 16> pairs;
  size_t pairCount = 0;
  std::vector<GuideCell>& route = m_route;
  for (const auto& s : from) {
    for (const auto& d : to) {
      const GuideNode& sn = GetGuideNode(s[0], s[1]);
      const GuideNode& dn = GetGuideNode(d[0], d[1]);
      if (!HasGuideNode(sn) || !HasGuideNode(dn))
        continue;
      int32_t cost = -1;
      guide->GetGuideTrack(this, s[0], s[1], d[0], d[1], route, cost);
      // A route that stops short of D (the guide search's nearest block)
      // would join legs across a wall: such a pair is no way there.
      if (cost < 1 || cost > 0xFFFFFE || route.empty() || !(route.back() == GuideCell{d[0], d[1]}))
        continue;
      if (!reaches(fromX, fromY, sn))
        continue;
      // The price is the guide cost plus the cells of both approaches: 30 with tracks of 12 and 9
      // cells makes 51.
      cost += int32_t(m_scratch.size());
      // Searched from the goal back to the node. The grid search does not walk-test its start, so
      // a goal that is itself blocked can still be priced.
      if (!reaches(toX, toY, dn))
        continue;
      cost += int32_t(m_scratch.size());
      if (cost < 0xFFFFFF)
        pairs[pairCount++] = {&sn, &dn, cost};
    }
  }
  // Sixteen at most: an insertion sort keeps equal costs in the order met.
  for (size_t i = 1; i < pairCount; ++i)
    for (size_t j = i; j > 0 && pairs[j].cost < pairs[j - 1].cost; --j)
      std::swap(pairs[j], pairs[j - 1]);

  // Every leg starts from an empty scratch track: a leg that finds nothing
  // then adds nothing (and never the previous leg again). A leg that runs
  // out of its budget ends short of its goal, and the next one would start
  // across whatever lies between: such a walk is no way there, and the next
  // pair is tried.
  const auto leg = [&](int fx, int fy, int tx, int ty) {
    m_scratch.clear();
    grid->GetTrack(fx, fy, tx, ty, &m_scratch, this);
    AppendLeg(track, m_scratch);
    // The end must match exactly. A guide cell that cannot be entered, for instance because a role
    // stands on it, makes the track end beside it, and the leg fails.
    return m_scratch.empty() ? fx == tx && fy == ty : int(m_scratch.back().x) == tx && int(m_scratch.back().y) == ty;
  };
  const auto walk = [&](const GuideNode& s, const GuideNode& d) {
    int32_t cost = -1;
    // The route buffer is shared and was overwritten while later pairs were priced, so this pair's
    // route is searched again.
    guide->GetGuideTrack(this, s.column, s.row, d.column, d.row, route, cost);
    if (cost <= 0 || route.size() < 2 || !(route.back() == GuideCell{d.column, d.row}))
      return false;
    grid->SetBudget(400);
    if (!leg(fromX, fromY, s.cellX, s.cellY))
      return false;
    const GuideNode& first = GetGuideNode(route[0].x, route[0].y);
    // When the route begins at S itself, start and goal are the same cell; the leg adds nothing
    // and counts as joined.
    if (!leg(s.cellX, s.cellY, first.cellX, first.cellY))
      return false;
    // A route of n blocks gives n - 1 legs, each walked on the real cells, since a guide link
    // alone does not prove that the way is free now.
    for (size_t i = 0; i + 1 < route.size(); ++i) {
      const GuideNode& a = GetGuideNode(route[i].x, route[i].y);
      const GuideNode& b = GetGuideNode(route[i + 1].x, route[i + 1].y);
      if (!HasGuideNode(a) || !HasGuideNode(b) || !leg(a.cellX, a.cellY, b.cellX, b.cellY))
        return false;
    }
    // The last leg joins nothing after it: as the direct search, it may end
    // beside a goal it cannot enter.
    leg(d.cellX, d.cellY, toX, toY);
    return m_scratch.empty()
               ? d.cellX == toX && d.cellY == toY
               : std::abs(int(m_scratch.back().x) - toX) < 2 && std::abs(int(m_scratch.back().y) - toY) < 2;
  };
  for (size_t i = 0; i < pairCount; ++i) {
    if (walk(*pairs[i].from, *pairs[i].to))
      return 1;
    // A failed walk has already appended the legs before its break; they must not precede the next
    // pair's track or reach the caller.
    track.clear();
  }
  return 0;
}
