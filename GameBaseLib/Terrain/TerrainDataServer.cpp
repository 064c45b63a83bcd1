/*
 * Turns map files into an in-memory grid with its side records, and back into files. Reading opens
 * a MapContainer, parses its sections into a temporary Contents and a list of guide nodes, and
 * only then replaces m_map and refills the guide table. Saving goes the other way: WriteSections
 * emits the records into a plain stream, which is written as it is, packed over the plain file, or
 * packed into a memory stream. Parse failures leave their reason in m_lastError, which Refuse
 * logs. A header-only read keeps a size without rows, and the writers refuse to run in that state.
 */
#include "GameBaseLib/Terrain/TerrainDataServer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_set>

#include "Core/Base/PathText.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Pack/PackBlk.h"
#include "Core/Pack/RDBufferStream.h"
#include "GameBaseLib/Terrain/MapContainer.h"
#include "GameBaseLib/Terrain/MapSectionReader.h"
#include "GameBaseLib/Terrain/MapSectionWriter.h"
#include "Platform/Os/CrtRand.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"

// The header only forward-declares MapContainer, so it repeats the cap. If the two differed, the
// default argument of ReadMemory would no longer match the container's own constant.
static_assert(TerrainDataServer::kMaxUnpacked == MapContainer::kMaxUnpacked);

namespace {

// Section keys of a map file.
constexpr uint32_t kFullCells = 0;
constexpr uint32_t kEffects = 1;
constexpr uint32_t kMoveObjects = 2;
constexpr uint32_t kGuideNodes = 3;
// WriteSections stores cells only under this key; ParseCells looks for it only when key 0 is
// absent.
constexpr uint32_t kCompactCells = 4;
constexpr uint32_t kPackNames = 5;

// Copied with memcpy because cells follow texts of varying length, so p may have any alignment.
uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::string InSection(uint32_t key, const std::string& what) { return "section " + std::to_string(key) + ": " + what; }

// A failed close counts as a failed write, since buffered bytes may reach the disk only then.
// fclose stands first in the return expression so that the file is closed even after a short
// write.
bool WriteFileBytes(const std::string& path, const void* data, size_t size) {
  std::FILE* file = Os::OpenFile(path, "wb");
  if (!file)
    return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// The record's size field has 32 bits, so larger data is refused rather than stored with a cut-off
// length.
bool WriteSection(RDStreamOpeBase& out, uint32_t key, const std::vector<uint8_t>& data) {
  if (data.size() > UINT32_MAX)
    return false;
  StreamRecord record;
  record.id = key;
  record.size = static_cast<uint32_t>(data.size());
  record.data = data.data();
  return out.WriteRecord(&record);
}

// The compact form of one cell: a mask, then the data words it marks.
void PutCompactCell(std::vector<uint8_t>& out, const TerrainCell& c) {
  // At most eleven words are used: the mask, the flags and nine fields. Slot 0 is kept for the
  // mask, which is known only after all fields have been looked at, so n starts at 1.
  uint32_t words[12];
  uint32_t n = 1;
  uint32_t mask = 0;
  if (c.flags != 0) {
    // Flags 1 to 3 fit in the low mask bits and cost no word. Anything larger sets those bits to 7
    // and follows as the first data word: flags 2 with no other data takes 4 bytes, flags 5 takes
    // 8.
    if (c.flags <= 3) {
      mask |= c.flags;
    } else {
      mask |= kCompactFlagsInWord;
      words[n++] = c.flags;
    }
  }
  const auto put = [&](uint32_t bit, uint32_t value, bool present) {
    if (present) {
      mask |= bit;
      words[n++] = value;
    }
  };
  // The words carry no labels, so this order must stay the same as the field order in
  // DecodeCompactCell. A swap here would put values into the wrong fields without any error.
  put(kCompactLayer1, c.layer1, c.layer1 != 0);
  put(kCompactLayer2, c.layer2, c.layer2 != 0);
  put(kCompactLayer3, c.layer3, c.layer3 != 0);
  put(kCompactObjectImage, c.objectImage, c.objectImage != 0);
  put(kCompactObjectOffsetY, static_cast<uint32_t>(c.objectOffsetY), c.objectOffsetY != 0);
  // Both 0 and -1 are left out, and the decoder gives -1 for an absent word. A 0 held in memory
  // therefore comes back as -1 after a save and a read, just as the full-cell reader turns 0 into
  // -1.
  put(kCompactValue6, static_cast<uint32_t>(c.value6), c.value6 != 0 && c.value6 != -1);
  put(kCompactValue7, static_cast<uint32_t>(c.value7), c.value7 != 0 && c.value7 != -1);
  put(kCompactValue9, c.value9, c.value9 != 0);
  put(kCompactValue10, c.value10, c.value10 != 0);
  words[0] = mask;
  PutBytes(out, words, n * sizeof(uint32_t));
}

// Bytes DecodeCompactCell may read from its start: the mask and the words of
// the ten known fields. Unknown bits are skipped, never read.
constexpr uint64_t kCompactReadReach = 4 + 10 * 4 + 4;

// Sums bits in pairs, then in nibbles, then in bytes; the multiplication adds the four byte counts
// into the top byte. For 0xB the pairs give 6 (counts 1 and 2) and the nibble gives 3.
uint32_t BitCount(uint32_t v) {
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  return (((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
}

// One compact cell from p, which must have kCompactReadReach readable bytes;
// returns the bytes the cell takes, which may be more than were readable
// (the caller checks). Branch-free over the fields, as the masks of cells
// with data vary from cell to cell; a mask of 0 to 6 gives those flags. The
// random word is left to the caller.
uint64_t DecodeCompactCell(const uint8_t* p, TerrainCell& c) {
  const uint32_t mask = Load32(p);
  const uint8_t* w = p + 4;
  // Each field: the next word when its bit is set, else its default.
  const auto field = [&w, mask](uint32_t bit, uint32_t absent) {
    // The word at w is loaded even when its bit is clear, which is why the caller must guarantee
    // readable bytes beyond the cell. The all-ones or all-zeros value picks word or default and
    // also moves w by 4 or 0. With every known field present, the tenth load covers bytes 40 to
    // 43.
    const uint32_t on = (mask & bit) != 0 ? 0xFFFFFFFFu : 0u;
    const uint32_t value = (Load32(w) & on) | (absent & ~on);
    w += on & 4u;
    return value;
  };
  // With low equal to 7 the mask is not zero, so testing it against all ones takes the word.
  // Otherwise the tested bit is 0 and low itself comes back as the default.
  const uint32_t low = mask & kCompactFlagsMask;
  // Bits 0-2 = 7: the flags are the first word; otherwise they are the bits.
  c.flags = field(low == kCompactFlagsInWord ? 0xFFFFFFFFu : 0u, low);
  c.layer1 = field(kCompactLayer1, 0);
  c.layer2 = field(kCompactLayer2, 0);
  c.layer3 = field(kCompactLayer3, 0);
  c.objectImage = field(kCompactObjectImage, 0);
  c.objectOffsetY = static_cast<int32_t>(field(kCompactObjectOffsetY, 0));
  c.value6 = static_cast<int32_t>(field(kCompactValue6, 0xFFFFFFFFu));
  c.value7 = static_cast<int32_t>(field(kCompactValue7, 0xFFFFFFFFu));
  c.value9 = field(kCompactValue9, 0);
  c.value10 = static_cast<uint8_t>(field(kCompactValue10, 0));
  // The cell memory starts uninitialised, so the padding is set here too.
  c.padding[0] = c.padding[1] = c.padding[2] = 0;
  // Bits above 11 cost a word each and mean nothing.
  const uint64_t unknown = mask >> 12 ? BitCount(mask >> 12) : 0;
  // Unknown words are counted after the known ones. A mask with layer1 and two unknown bits takes
  // 4 + 4 + 8 = 16 bytes.
  return static_cast<uint64_t>(w - p) + unknown * 4;
}

} // namespace

TerrainDataServer::TerrainDataServer() = default;
TerrainDataServer::~TerrainDataServer() = default;

// Drops the old grid before building the new one. A size with a zero side is still recorded, but
// gets no cells, no rows and no logic grid, so callers must not index rows by height alone.
void TerrainDataServer::Contents::MakeCells(int32_t w, int32_t h) {
  width = w;
  height = h;
  cells.reset();
  rows.clear();
  logic.Destroy();
  if (w <= 0 || h <= 0)
    return;
  // Left uninitialised: every reader writes each cell once.
  cells.reset(new TerrainCell[static_cast<size_t>(w) * static_cast<size_t>(h)]);
  rows.resize(static_cast<size_t>(h));
  for (size_t y = 0; y < rows.size(); ++y)
    rows[y] = cells.get() + y * static_cast<size_t>(w);
  logic.Create(w, h);
}

// A positive size without matching rows is the state ReadHeader leaves. A map with a zero side
// does not count as header-only and can still be saved.
bool TerrainDataServer::HoldsHeaderOnly() const {
  return m_map.width > 0 && m_map.height > 0 && m_map.rows.size() != static_cast<size_t>(m_map.height);
}

TerrainCell* TerrainDataServer::GetCell(int x, int y) {
  // y is checked against the rows held, not the height, so after ReadHeader every position gives
  // null instead of indexing an empty vector.
  if (x < 0 || y < 0 || x >= m_map.width || static_cast<size_t>(y) >= m_map.rows.size())
    return nullptr;
  return m_map.rows[static_cast<size_t>(y)] + x;
}

const TerrainCell* TerrainDataServer::GetCell(int x, int y) const {
  return const_cast<TerrainDataServer*>(this)->GetCell(x, y);
}

// The caller may fill entries that m_filledGuides does not list. Forgetting the filled table makes
// TakeMap sweep the whole table on the next read.
GuideNode* TerrainDataServer::GetGuideTable() {
  m_pFilledTable = nullptr; // whatever is written now, the next read empties
  return UseGuideTable();
}

// Unlike GetGuideTable this keeps m_pFilledTable, so TakeMap can still recognise the table it
// filled last time.
GuideNode* TerrainDataServer::UseGuideTable() {
  if (m_pGuideTable)
    return m_pGuideTable;
  if (!m_ownGuideTable) {
    // Zeroed entries would pass for nodes at row 0, column 0, and WriteSections would save them;
    // -1 in row and column marks an entry as empty.
    m_ownGuideTable.reset(new GuideNode[kGuideTableSize]());
    for (uint32_t i = 0; i < kGuideTableSize; ++i)
      m_ownGuideTable[i].row = m_ownGuideTable[i].column = -1;
  }
  return m_ownGuideTable.get();
}

// Never makes a table, so saving a map without guide nodes allocates nothing for them.
const GuideNode* TerrainDataServer::FindGuideTable() const {
  return m_pGuideTable ? m_pGuideTable : m_ownGuideTable.get();
}

void TerrainDataServer::Create(int width, int height) {
  m_map = Contents();
  m_map.MakeCells(width > 0 ? width : 0, height > 0 ? height : 0);
  for (TerrainCell* row : m_map.rows)
    for (int x = 0; x < width; ++x)
      row[x] = DefaultTerrainCell(static_cast<uint32_t>(Os::Rand()));
  // Clears a table only if one exists already. Resetting m_pFilledTable afterwards makes the next
  // read do a full sweep.
  if (GuideNode* table = m_pGuideTable ? m_pGuideTable : m_ownGuideTable.get())
    for (uint32_t i = 0; i < kGuideTableSize; ++i)
      table[i].row = table[i].column = -1;
  m_pFilledTable = nullptr;
}

// Returns 0 so that callers can return its result directly. Some pass m_lastError itself as the
// reason; assigning a string to itself leaves it unchanged.
int TerrainDataServer::Refuse(const std::string& name, const std::string& reason) {
  m_lastError = reason;
  RDLogCL::Instance()->LogF("Map file \"%s\" refused: %s", name.c_str(), reason.c_str());
  return 0;
}

int TerrainDataServer::Read(const std::string& path) {
  RD_TRY
  MapContainer container;
  std::string error;
  if (!container.OpenFile(path, error))
    return Refuse(path, error);
  return TakeMap(container, path);
  RD_CATCH("TerrainDataServer::Read")
}

int TerrainDataServer::ReadMemory(const uint8_t* data, size_t size, const std::string& name, uint32_t maxUnpacked) {
  MapContainer container;
  std::string error;
  if (!container.Open(data, size, error, maxUnpacked))
    return Refuse(name, error);
  return TakeMap(container, name);
}

// Nothing held is touched until ParseMap has succeeded. Guide nodes are collected in a list
// because the table may belong to the terrain and must not be changed by a map that is then
// refused.
int TerrainDataServer::TakeMap(const MapContainer& container, const std::string& name) {
  Contents fresh;
  std::vector<GuideEntry> guides;
  try {
    if (!ParseMap(container, fresh, guides))
      return Refuse(name, m_lastError);
  } catch (const std::bad_alloc&) {
    // The sizes were checked against the data; the memory may still run out.
    return Refuse(name, "not enough memory for a map of " + std::to_string(fresh.width) + " x " +
                            std::to_string(fresh.height) + " cells");
  }

  // The row pointers stay valid: moving the unique_ptr and the vector hands over their heap blocks
  // without relocating the cells.
  m_map = std::move(fresh);
  GuideNode* table = UseGuideTable();
  // If this table was filled by the previous read and not handed out since, emptying the listed
  // entries is enough: three nodes cost three writes, not kGuideTableSize.
  if (table == m_pFilledTable) {
    for (uint16_t i : m_filledGuides)
      table[i].row = table[i].column = -1;
  } else {
    for (uint32_t i = 0; i < kGuideTableSize; ++i)
      table[i].row = table[i].column = -1;
  }
  m_filledGuides.clear();
  // An index that occurs twice is also listed twice in m_filledGuides, which only means it is
  // emptied twice later.
  for (const GuideEntry& g : guides) { // a later node of the same index wins
    table[g.index] = g.node;
    m_filledGuides.push_back(g.index);
  }
  m_pFilledTable = table;
  m_lastError.clear();
  return 1;
}

int TerrainDataServer::ReadHeader(const std::string& path) {
  RD_TRY
  MapContainer container;
  std::string error;
  if (!container.OpenFile(path, error))
    return Refuse(path, error);
  Contents header;
  if (!ParseCells(container, header, true))
    return Refuse(path, m_lastError);

  // The held map is dropped only now that the header has parsed. With the rows gone and a positive
  // size set, HoldsHeaderOnly becomes true, which stops WriteSections and SaveLogic from writing a
  // size without cells.
  m_map.cells.reset();
  m_map.rows.clear();
  m_map.logic.Destroy();
  m_map.moveObjects.clear();
  m_map.width = header.width;
  m_map.height = header.height;
  m_map.textA = std::move(header.textA);
  m_map.textB = std::move(header.textB);
  m_lastError.clear();
  return 1;
  RD_CATCH("TerrainDataServer::ReadHeader")
}

// Full cells win when both cell sections exist. key is kept because it selects the layout below
// and names the section in error texts. With headerOnly the function stops once the size is known
// and allocates no cells.
bool TerrainDataServer::ParseCells(const MapContainer& container, Contents& map, bool headerOnly) {
  uint32_t key = kFullCells;
  auto section = container.GetSection(kFullCells);
  if (!section) {
    key = kCompactCells;
    section = container.GetSection(kCompactCells);
  }
  if (!section) {
    if (headerOnly)
      m_lastError = "the map has no cell section (0 or 4)";
    return !headerOnly; // a map without cells has an empty grid
  }

  MapSectionReader in(*section);
  uint32_t width = 0, height = 0;
  in.Text(map.textA, kTextLimit);
  in.Text(map.textB, kTextLimit);
  in.U32(width);
  in.U32(height);
  // One check covers the four reads above.
  if (!in.Ok()) {
    m_lastError = InSection(key, in.Error());
    return false;
  }
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " cells";
  // The grid stores its size as int32_t, so larger values would turn negative in the casts below.
  if (width > INT32_MAX || height > INT32_MAX) {
    m_lastError = InSection(key, "a size of " + size + " is out of range");
    return false;
  }
  map.width = static_cast<int32_t>(width);
  map.height = static_cast<int32_t>(height);
  if (headerOnly)
    return true;

  // Both sides are below 2^31, so the 64-bit product cannot overflow. The limit tested next also
  // keeps the multiplication for leastBytes in range.
  const uint64_t cellCount = uint64_t(width) * height;
  if (cellCount > uint64_t(PTRDIFF_MAX) / sizeof(TerrainCell)) {
    m_lastError = InSection(key, size + " cannot be addressed");
    return false;
  }
  // Bounds the allocation by the data present before any memory is taken. A compact map of 1000 x
  // 1000 cells must have at least 4,000,000 bytes left, whatever its header claims.
  const uint64_t leastBytes = cellCount * (key == kFullCells ? sizeof(TerrainCell) : sizeof(uint32_t));
  if (leastBytes > in.Remaining()) {
    m_lastError =
        InSection(key, size + " do not fit in the " + std::to_string(in.Remaining()) + " bytes left of the section");
    return false;
  }
  map.MakeCells(map.width, map.height);
  // For a size such as 0 x 5 MakeCells has made no rows, so the compact loop below would index an
  // empty vector.
  if (cellCount == 0) // a width or height of 0: no rows
    return true;

  if (key == kFullCells) {
    // The grid is made with a random word in every cell, and every cell read
    // draws a fresh one: the generator moves on twice per cell.
    std::vector<uint32_t> randoms(width);
    // These values are overwritten unused; only the generator's advance matters. A 10 x 10 map
    // draws 200 words in this branch and 100 in the compact one.
    for (uint32_t y = 0; y < height; ++y)
      Os::RandFill(randoms.data(), width);
    const uint8_t* p = in.Cursor();
    for (TerrainCell* row : map.rows) {
      std::memcpy(row, p, static_cast<size_t>(width) * sizeof(TerrainCell));
      p += static_cast<size_t>(width) * sizeof(TerrainCell);
      Os::RandFill(randoms.data(), width);
      for (uint32_t x = 0; x < width; ++x) {
        TerrainCell& c = row[x];
        // Gives the same "absent" value as the compact decoder, so both layouts load alike.
        if (c.value6 == 0)
          c.value6 = -1;
        if (c.value7 == 0)
          c.value7 = -1;
        c.random = randoms[x];
      }
    }
    in.Skip(static_cast<uint32_t>(leastBytes));
    return true;
  }

  const uint8_t* const start = in.Cursor();
  const uint64_t bytes = in.Remaining();
  // at never exceeds bytes: the short path adds 4 with at least kCompactReadReach left, and the
  // other path adds used only after checking it. The subtraction bytes - at therefore cannot wrap
  // around. The reader itself does not move, so in.Position() + at gives the cell's offset in
  // error texts.
  uint64_t at = 0;
  std::vector<uint32_t> randoms(width);
  for (uint32_t y = 0; y < height; ++y) {
    TerrainCell* row = map.rows[y];
    Os::RandFill(randoms.data(), width);
    for (uint32_t x = 0; x < width; ++x) {
      uint64_t used;
      if (bytes - at >= kCompactReadReach) {
        const uint32_t mask = Load32(start + at);
        if (mask < kCompactFlagsInWord) {
          // Most cells: flags 0 to 6 and nothing else. The writer never
          // stores 4, 5 or 6 here; a mask that does gives that value.
          row[x] = DefaultTerrainCell(randoms[x]);
          row[x].flags = mask;
          at += 4;
          continue;
        }
        used = DecodeCompactCell(start + at, row[x]);
      } else {
        // The last cells of the section: decode from a zero-padded copy,
        // then check that the cell fitted.
        uint8_t padded[kCompactReadReach] = {};
        // With no bytes left the copy is all zeros and decodes as a cell of 4 bytes, which is more
        // than 0, so a section that ends early is refused below.
        std::memcpy(padded, start + at, static_cast<size_t>(bytes - at));
        used = DecodeCompactCell(padded, row[x]);
      }
      // Needed for both paths: the 20 unknown mask bits can add up to 80 bytes, which may pass the
      // end even when the full read window was available.
      if (used > bytes - at) {
        m_lastError = InSection(key, "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") at byte " +
                                         std::to_string(in.Position() + at) + " runs past the end of the section");
        return false;
      }
      row[x].random = randoms[x];
      at += used;
    }
  }
  return true;
}

// Each section is optional, and a missing one leaves its list empty. On failure map and guides may
// be half filled, so the caller must throw them away.
bool TerrainDataServer::ParseMap(const MapContainer& container, Contents& map, std::vector<GuideEntry>& guides) {
  if (!ParseCells(container, map, false))
    return false;
  const auto fail = [this](uint32_t key, const std::string& what) {
    m_lastError = InSection(key, what);
    return false;
  };

  if (auto section = container.GetSection(kEffects)) {
    MapSectionReader in(*section);
    uint32_t count = 0;
    if (in.Count(count, sizeof(TerrainEffectRecord), "effects")) {
      map.effects.resize(count);
      in.Bytes(map.effects.data(), count * static_cast<uint32_t>(sizeof(TerrainEffectRecord)));
    }
    if (!in.Ok())
      return fail(kEffects, in.Error());
  }

  if (auto section = container.GetSection(kMoveObjects)) {
    MapSectionReader in(*section);
    uint32_t count = 0;
    if (!in.Count(count, TerrainMoveObjectRecord::kMinSize, "moving objects"))
      return fail(kMoveObjects, in.Error());
    map.moveObjects.resize(count);
    for (uint32_t i = 0; i < count; ++i)
      if (!map.moveObjects[i].Read(in))
        return fail(kMoveObjects, "moving object " + std::to_string(i) + ": " + in.Error());
  }

  if (auto section = container.GetSection(kGuideNodes)) {
    MapSectionReader in(*section);
    uint32_t count = 0;
    if (!in.Count(count, sizeof(GuideNode), "guide nodes"))
      return fail(kGuideNodes, in.Error());
    guides.resize(count);
    // The table index is computed from the node's own row and column, not stored in the file.
    // Nodes can share an index, and TakeMap settles that by order, so file order must be kept
    // here.
    for (GuideEntry& g : guides) {
      in.Bytes(&g.node, sizeof g.node);
      g.index = GuideIndex(g.node.row, g.node.column);
    }
    if (!in.Ok())
      return fail(kGuideNodes, in.Error());
  }

  if (auto section = container.GetSection(kPackNames)) {
    MapSectionReader in(*section);
    uint32_t count = 0;
    if (!in.Count(count, sizeof(uint32_t), "pack names"))
      return fail(kPackNames, in.Error());
    map.packNames.resize(count);
    for (std::string& name : map.packNames)
      if (!in.Text(name, kPackNameLimit))
        return fail(kPackNames, in.Error());
  }
  return true;
}

// Cells go out in the compact form, whichever form they were read from. Not const, because the
// pack names held are rebuilt along the way.
bool TerrainDataServer::WriteSections(RDStreamOpeBase& out) {
  // Only the header of a map is held: there are no cells to write.
  if (HoldsHeaderOnly())
    return false;

  std::vector<uint8_t> cells;
  // Counts 4 bytes per cell, the size of a bare mask. This is a starting capacity, not a limit;
  // cells with data make the vector grow.
  cells.reserve(16 + m_map.textA.size() + m_map.textB.size() + m_map.rows.size() * size_t(m_map.width) * 4);
  PutText(cells, m_map.textA);
  PutText(cells, m_map.textB);
  PutU32(cells, static_cast<uint32_t>(m_map.width));
  PutU32(cells, static_cast<uint32_t>(m_map.height));
  for (const TerrainCell* row : m_map.rows)
    for (int x = 0; x < m_map.width; ++x)
      PutCompactCell(cells, row[x]);
  if (!WriteSection(out, kCompactCells, cells))
    return false;

  std::vector<uint8_t> effects;
  PutU32(effects, static_cast<uint32_t>(m_map.effects.size()));
  PutBytes(effects, m_map.effects.data(), m_map.effects.size() * sizeof(TerrainEffectRecord));
  if (!WriteSection(out, kEffects, effects))
    return false;

  std::vector<uint8_t> movers;
  PutU32(movers, static_cast<uint32_t>(m_map.moveObjects.size()));
  for (const TerrainMoveObjectRecord& record : m_map.moveObjects)
    record.Write(movers);
  if (!WriteSection(out, kMoveObjects, movers))
    return false;

  std::vector<uint8_t> guides;
  const GuideNode* table = FindGuideTable();
  uint32_t guideCount = 0;
  // The count precedes the nodes in the section, so the table is walked twice. Both loops must use
  // the same test, or the count would not match the nodes that follow.
  for (uint32_t i = 0; table && i < kGuideTableSize; ++i)
    guideCount += table[i].row != -1 && table[i].column != -1;
  PutU32(guides, guideCount);
  for (uint32_t i = 0; table && i < kGuideTableSize; ++i)
    if (table[i].row != -1 && table[i].column != -1)
      PutBytes(guides, &table[i], sizeof(GuideNode));
  if (!WriteSection(out, kGuideNodes, guides))
    return false;

  // The packs of every image a cell shows, in order of first use.
  m_map.packNames.clear();
  // Holds pack numbers, not image ids, so two images from one pack yield a single name. The name
  // is the number in decimal, and image id 0 means no image.
  std::unordered_set<uint32_t> seen;
  for (const TerrainCell* row : m_map.rows)
    for (int x = 0; x < m_map.width; ++x)
      for (uint32_t id : {row[x].layer1, row[x].layer2, row[x].layer3, row[x].objectImage})
        if (id != 0 && seen.insert(PackNumberOfImage(id)).second)
          m_map.packNames.push_back(std::to_string(PackNumberOfImage(id)));
  std::vector<uint8_t> packs;
  PutU32(packs, static_cast<uint32_t>(m_map.packNames.size()));
  for (const std::string& name : m_map.packNames)
    PutText(packs, name);
  return WriteSection(out, kPackNames, packs);
}

bool TerrainDataServer::Pack(const RDBufferStream& plain, std::vector<uint8_t>& packed) {
  // The block is sized for the worst case first. length goes in as the capacity and comes back as
  // the bytes produced, to which the vector is then cut.
  const uint64_t bound = LzmaCompressBound(plain.GetUsed());
  if (bound > UINT32_MAX)
    return false;
  packed.resize(static_cast<size_t>(bound));
  uint32_t length = static_cast<uint32_t>(bound);
  if (!LzmaCompressBlock(packed.data(), &length, plain.GetWriteBuffer().get(), plain.GetUsed()))
    return false;
  packed.resize(length);
  return true;
}

// The walk grid is written first, so if that fails the file at path has not been touched. For
// "maps/town.map" it goes to "maps/town.logic".
bool TerrainDataServer::WritePlain(const std::string& path, bool withLogic, const RDBufferStream& plain) {
  if (withLogic) {
    const PathParts parts = SplitPath(path);
    if (!SaveLogic(parts.drive + parts.dir + parts.name + ".logic"))
      return false;
  }
  return WriteFileBytes(path, plain.GetWriteBuffer().get(), plain.GetUsed());
}

int TerrainDataServer::SavePlain(const std::string& path, bool withLogic) {
  RDBufferStream plain(0, nullptr);
  return WriteSections(plain) && WritePlain(path, withLogic, plain) ? 1 : 0;
}

int TerrainDataServer::Save(const std::string& path, bool withLogic) {
  RD_TRY
  RDBufferStream plain(0, nullptr);
  if (!WriteSections(plain) || !WritePlain(path, withLogic, plain))
    return 0;
  std::vector<uint8_t> packed;
  if (!Pack(plain, packed))
    return 0; // the plain file stays and reads as well
  // Through a file beside it, so a failed write never truncates the map.
  const std::string packedPath = path + ".tmp";
  // The rename runs only after a complete write and close. If either step fails the temporary file
  // is removed, and the plain file written earlier remains at path.
  if (!WriteFileBytes(packedPath, packed.data(), packed.size()) || !Os::RenamePath(packedPath, path)) {
    Os::RemoveFile(packedPath);
    return 0;
  }
  return 1;
  RD_CATCH("TerrainDataServer::Save")
}

int TerrainDataServer::SaveToStream(std::unique_ptr<RDBufferStream>& stream) {
  RD_TRY
  RDBufferStream plain(0, nullptr);
  std::vector<uint8_t> packed;
  // stream is replaced only after packing has succeeded, so a failure leaves the caller's stream
  // as it was.
  if (!WriteSections(plain) || !Pack(plain, packed))
    return 0;
  stream = std::make_unique<RDBufferStream>(static_cast<uint32_t>(packed.size()), packed.data());
  return 1;
  RD_CATCH("TerrainDataServer::SaveToStream")
}

int TerrainDataServer::SaveLogic(const std::string& path) {
  RD_TRY
  if (HoldsHeaderOnly())
    return 0;
  std::vector<uint32_t> words;
  // Two size words, then one per cell: a 3 x 2 map makes 8 words, or 32 bytes, in the machine's
  // own byte order.
  words.reserve(2 + static_cast<size_t>(m_map.width) * m_map.rows.size());
  words.push_back(static_cast<uint32_t>(m_map.width));
  words.push_back(static_cast<uint32_t>(m_map.height));
  for (const TerrainCell* row : m_map.rows)
    for (int x = 0; x < m_map.width; ++x)
      words.push_back(row[x].flags);
  return WriteFileBytes(path, words.data(), words.size() * sizeof(uint32_t)) ? 1 : 0;
  RD_CATCH("TerrainDataServer::SaveLogic")
}
