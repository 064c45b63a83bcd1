/*
 * Adds to the monster what a standing NPC needs: a random action now and then, a name of several
 * lines, a quest mark and a block on its cell. Standing and the random action take turns: IdleProc
 * waits out a period of random length and switches the state, IdleShowProc plays the action once
 * and switches back, and the return to standing starts a new period. TakeGrid and ClearTakeGrid
 * keep the terrain's block in step with the cell the role holds. The name is split into lines when
 * it is set, and Render draws those lines each time.
 */
#include "GameBaseLib/Scene/CNpc.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/GameRandom.h"
#include "GameBaseLib/ModelSelectRange.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"
#include "data/Table/RoleRecords.h"

namespace {

constexpr int32_t kNpcStand = 0;
constexpr int32_t kNpcRandomAction = 11;
// The name: its own font, lines 14 pixels apart from 6 over the head.
constexpr const char* kNpcNameFont = "SIMLI18";
constexpr int32_t kNameLineStep = 14;
constexpr int32_t kNameLift = 6;
constexpr uint32_t kNpcNameColour = 0xFFFFFFFFu;
constexpr uint32_t kNpcNameColourLit = 0xFFFEE24Eu; // basic setting switch 2
constexpr size_t kLitNpcNames = 2;
// Quest marks 1 to 3 (0 shows the row's own picture).
constexpr uint32_t kQuestMarks[3] = {1043200000u, 1043400000u, 1043300000u};

// The standing picture (action 0, direction 4, frame 0) of a part.
uint32_t NpcStandPicture(int32_t part) { return uint32_t(uint64_t(int64_t(part) * 100000 + 400)); }

// The canvas's font while the name is drawn; the one before comes back
// however the drawing ends.
class NpcFontScope {
public:
  // The old font's name is kept as a copy of its own, so it stays good after another font is
  // selected.
  NpcFontScope(ICanvas& canvas, const char* font) : canvas_(canvas), saved_(canvas.GetFontName()) {
    canvas_.SelectFont(font);
  }
  ~NpcFontScope() { canvas_.SelectFont(saved_.c_str()); }
  // A copy would give the font back a second time, at a moment of its own.
  NpcFontScope(const NpcFontScope&) = delete;
  NpcFontScope& operator=(const NpcFontScope&) = delete;

private:
  ICanvas& canvas_;
  std::string saved_;
};

} // namespace

CNpc::CNpc(ICanvas* canvas) : CMonster(canvas) {
  RD_TRY
  m_nRoleType = kRoleTypeNpc;
  SetCanTalk(1);
  // Without this the first stand would have no starting time to count from.
  RestartStandPeriod();
  RD_CATCH("CNpc::CNpc")
}

CNpc::~CNpc() = default;

void CNpc::RestartStandPeriod() {
  m_dwIdleStamp = GetLogicClock();
  // 16 to 24 seconds: the remainder keeps the sign of the random number.
  m_nIdleInterval = kIdleInterval + 1000 * GameRandom::Instance().Next(5);
}

void CNpc::TakeGrid(int x, int y) {
  RD_TRY
  RoleCL::TakeGrid(x, y);
  // The role's own call comes first because the test and the block below use the taken cell it
  // sets. A taken cell outside the map blocks nothing.
  TerrainCL* terrain = GameSence::Instance()->GetTerrain();
  if (terrain && m_nTakenX >= 0 && m_nTakenY >= 0 && m_nTakenX < terrain->GetWidth() &&
      m_nTakenY < terrain->GetHeight())
    terrain->SetDynamicBlock(m_nTakenX, m_nTakenY, 1);
  RD_CATCH("CNpc::TakeGrid")
}

void CNpc::ClearTakeGrid() {
  RD_TRY
  TerrainCL* terrain = GameSence::Instance()->GetTerrain();
  // The reverse order of TakeGrid: the block is lifted while the taken cell is still known, and
  // only then does the role let go of it.
  if (terrain && m_nTakenX >= 0 && m_nTakenY >= 0 && m_nTakenX < terrain->GetWidth() &&
      m_nTakenY < terrain->GetHeight())
    terrain->SetDynamicBlock(m_nTakenX, m_nTakenY, 0);
  RoleCL::ClearTakeGrid();
  RD_CATCH("CNpc::ClearTakeGrid")
}

void CNpc::IdleProc() {
  // Unlike the monster's version, this does not look at the death stamp: a dead NPC falls as soon
  // as its track is empty.
  RD_TRY
  if (!m_nAlive && m_track.GetPointCount() == 0) {
    SetState(kStateDie);
    DieProc();
    return;
  }
  // True after the random action or a walk, so the waiting time counts from the moment the NPC
  // stands again.
  if (GetCurAction() != kNpcStand) {
    SetCurAction(kNpcStand);
    RestartStandPeriod();
  }
  // Both ends of the period on the logic clock: the millisecond tick and
  // the logic clock part ways whenever the frame falls behind.
  if (GetLogicClock() - m_dwIdleStamp <= uint32_t(m_nIdleInterval))
    return;
  DBTable* table = CDBManager::Instance()->GetNpcTable();
  const NpcRecord* row = table ? table->FindByKey<NpcRecord>(m_nMonsterId) : nullptr;
  if (!row || !row->HasRandomAction || !m_avatar || !m_pCanvas)
    return;
  // 11400 is action 11, direction 4, frame 0, so body 25 asks for picture 2511400.
  const uint32_t picture = uint32_t(uint64_t(int64_t(m_avatar->GetPartId(AvatarCL::kBody)) * 100000 + 11400));
  if (m_pCanvas->GetTexture(picture)) {
    SetState(kStateNpcAction);
    return;
  }
  // Not there yet: keep standing and ask for it until it comes.
  SetState(kStateIdle);
  // The period is not restarted, so this point is reached at each update until the picture is
  // there.
  m_pCanvas->RequestImagePack(picture);
  RD_CATCH("CNpc::IdleProc")
}

void CNpc::IdleShowProc() {
  RD_TRY
  if (GetCurAction() != kNpcRandomAction) {
    // Returns at once, so that a last frame of the standing action is not taken for the end of
    // this one.
    SetCurAction(kNpcRandomAction);
    return;
  }
  if (m_avatar && m_avatar->IsLastFrame())
    SetState(kStateIdle); // the stand that follows starts a new period
  RD_CATCH("CNpc::IdleShowProc")
}

void CNpc::SetNpcName(const std::string& name) {
  m_strName = name;
  // AnalyzeName appends to the list, so the lines of the old name have to go first.
  m_nameLines.clear();
  AnalyzeName(m_nameLines);
  RestampScenePlace();
}

// The break is the two characters backslash and n, not a line feed. "Smith\nNorth Gate" gives two
// lines, and "A\n\nB" gives three with an empty one between. A break at the very start or end adds
// no empty line. In "A\bB" only the backslash goes, leaving "AbB". Bytes past kNameBytes are
// ignored.
void CNpc::AnalyzeName(std::vector<std::string>& lines) const {
  const size_t n = m_strName.size() < kNameBytes ? m_strName.size() : kNameBytes;
  std::string line;
  for (size_t i = 0; i < n; ++i) {
    const char c = m_strName[i];
    if (c != '\\') {
      line += c;
      continue;
    }
    if (i + 1 < n && m_strName[i + 1] == 'n') {
      if (i != 0)
        lines.push_back(line);
      line.clear();
      ++i;
    }
    // Any other backslash is dropped.
  }
  if (!line.empty())
    lines.push_back(line);
}

void CNpc::Render() {
  RD_TRY
  DBTable* table = CDBManager::Instance()->GetNpcTable();
  // A dead NPC shows nothing at all, even under the mouse.
  if (m_nMonsterId == 0 || !m_nAlive || !table || !m_pCanvas || !m_avatar)
    return;
  // Declared outside the block because the talk bubble needs them after the name font has been
  // given back.
  int32_t x = 0, top = 0;
  {
    NpcFontScope nameFont(*m_pCanvas, kNpcNameFont);
    IRDFont* font = m_pCanvas->GetCurrentFont();
    const NpcRecord* row = table->FindByKey<NpcRecord>(m_nMonsterId);
    // Leaving here skips the talk bubble too; nameFont still puts the old font back.
    if (!font || !row)
      return;
    const std::vector<bool>& switches = CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData;
    const uint32_t colour =
        kLitNpcNames < switches.size() && switches[kLitNpcNames] ? kNpcNameColourLit : kNpcNameColour;
    float fx = 0, fy = 0;
    m_track.GetCurPos(fx, fy);
    x = int32_t(fx);
    uint32_t picture = NpcStandPicture(m_avatar->GetPartId(AvatarCL::kBody));
    RDSmartPtr<ITexture> body = m_pCanvas->GetTexture(picture);
    if (!body) {
      picture = NpcStandPicture(m_avatar->GetFallbackId(AvatarCL::kBody));
      body = m_pCanvas->GetTexture(picture);
    }
    const std::vector<std::string>& lines = m_nameLines;
    if (!lines.empty() && body) {
      CanvasRect rect;
      // The model rectangle's height is preferred to that of the whole picture, so the name
      // follows the figure where a rectangle is known.
      const int32_t height =
          ModelSelectRange::Instance()->Find(picture, rect) ? rect.bottom - rect.top : body->GetHeight();
      top = int32_t(fy) - height;
      // With the feet at 300 and a height of 120, top is 180, the first line is drawn at 174 and
      // the second at 188.
      int32_t lineY = top - kNameLift;
      for (const std::string& line : lines) {
        int32_t units = 0;
        const uint16_t* wide =
            m_pCanvas->ToWideChars(reinterpret_cast<const uint8_t*>(line.data()), &units, int32_t(line.size()));
        const int32_t width = font->GetTextWidthW(wide);
        m_pCanvas->DrawTextWide(int32_t(line.size()), units, x - width / 2, lineY, wide, colour);
        m_pCanvas->SpriteFlush();
        lineY += kNameLineStep;
      }
    }
    // Mark 0 takes the row's picture, if it has one, and 1 to 3 index the table from 0, so mark 2
    // takes the second entry. Any other value draws nothing.
    uint32_t mark = 0;
    if (m_nQuestMark == 0)
      mark = row->PicId != 0 ? uint32_t(row->PicId) : 0u;
    else if (m_nQuestMark >= 1 && m_nQuestMark <= 3)
      mark = kQuestMarks[m_nQuestMark - 1];
    if (mark != 0)
      if (RDSmartPtr<ITexture> picture = m_pCanvas->GetTexture(mark)) {
        // Centred over the NPC, standing on the top of its name.
        m_pCanvas->DrawImage(x - picture->GetWidth() / 2, top - picture->GetHeight(), mark, 0);
        m_pCanvas->SpriteFlush();
      }
  }
  // Drawn after the block has closed, so the bubble gets the canvas's former font and not the
  // name's.
  RenderTalkBubule(x, top);
  RD_CATCH("CNpc::Render")
}
