// The player's construction, its texts, the walk/run switch and its moves.
#include "GameBaseLib/Scene/CPlayer.h"

#include <vector>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/SaturatingCast.h"
#include "Core/Util/StringHelpers.h"
#include "GameBaseLib/AvatarDrawOrder.h"
#include "GameBaseLib/CellGeometry.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/GameUtilty.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "data/Setting/AvatarSetting.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

// The position in the table is the colour index, so entries must keep their order. Its size comes
// from kHairColours: with more entries it would not compile, while with fewer the tail would
// silently become 0.
constexpr uint32_t kHairColourTable[CPlayer::kHairColours] = {
    0xFFC1C1D9, 0xFFD5A41F, 0xFFE9E995, 0xFF8EDA8E, 0xFF82C2C8, 0xFF8C8BD1, 0xFFF79FD2, 0xFF757575, 0xFFC3651F,
    0xFFD3D310, 0xFF41A442, 0xFF36AFB0, 0xFF6453AD, 0xFFAF44A6, 0xFF343230, 0xFFBB2121, 0xFFA3AA00, 0xFF055F05,
    0xFF1C578A, 0xFF302368, 0xFF501A77, 0xFF000000, 0xFF5D1111, 0xFF676700, 0xFF032C04, 0xFF002447, 0xFF220042,
    0xFF38003D, 0xFFFFFFFF, 0xFF00FF00, 0xFFFF0000, 0xFF48D0FF, 0xFFC679E8, 0xFFFFCA1A};

constexpr float kRushStepTime = 150.0f;

// Stops at the field's end as well as at the zero byte, so a field filled to its last byte is not
// read past its array.
template <size_t N>
std::string PlayerFieldText(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != '\0')
    ++n;
  return std::string(field, n);
}

// A step time below 1 ms would stop the track or run it backwards.
float PlayerStepTime(float ms) { return ms < 1.0f ? 1.0f : ms; }

} // namespace

CPlayer::CPlayer(ICanvas* canvas)
    : RoleCL(canvas, AvatarDrawOrder::Instance()), m_stallTitle(std::make_unique<PlayerStallTitle>(canvas)) {
  RD_TRY
  m_nRoleType = kRoleTypePlayer;
  m_nState = kStateIdle;
  // The default of 440 ms holds whenever the manager, the avatar setting or the entry for action 0
  // is missing.
  int32_t walkStep = kDefaultWalkStep;
  if (CGameSettingMgr* settings = CGameSettingMgr::Instance())
    if (AvatarSetting* avatarSetting = settings->GetAvatarSetting())
      if (const AvatarActionSpeed* entry = avatarSetting->FindAction(0))
        walkStep = entry->nWalk;
  if (m_property) {
    m_property->GetProp().walkStepTime = walkStep;
    m_property->SetMoveInterval(kMoveInterval);
  }
  m_nBaseMoveDuration = kMoveInterval;
  m_track.SetCellTime(float(walkStep));
  // Starts in run mode. With interval 220 and divisor 1 the track gets 220 - 25 = 195 ms a cell in
  // place of the walk step above, and m_nWalkStepTime becomes 440 - 25 = 415.
  SetPlayerWalk(0);
  RD_CATCH("CPlayer::CPlayer")
}

CPlayer::~CPlayer() = default;

void CPlayer::SetStallTitle(const std::string& text) {
  m_stallTitle->SetTitle(text);
  // The owner is taken from m_id at this call, so the player needs its id before its stall title.
  m_stallTitle->SetOwnerID(m_id);
}

bool CPlayer::SetState(int32_t state) {
  RD_TRY
  m_nState = state;
  // Only the run and walk states retune the step time; every other state leaves the track's pace
  // as it was.
  if (state == kStateRun)
    SetPlayerWalk(0);
  else if (state == kStateWalk)
    SetPlayerWalk(1);
  return true;
  RD_CATCH("CPlayer::SetState")
}

void CPlayer::SetPlayerWalk(int32_t walk) {
  RD_TRY
  m_nWalkMode = walk;
  // During a knock-back only the mode is recorded; the track, the avatar's rate and the stored
  // walk step time keep their values.
  if (m_nKnockedBack)
    return;
  const int32_t interval = m_property ? m_property->GetMoveInterval() : kMoveInterval;
  // Not positive: the times would divide by it or run backwards; they stay.
  if (interval <= 0)
    return;
  const float s = float(interval);
  // A walked cell takes two move intervals, a run one takes one. The divisor shortens both: at
  // interval 220 and divisor 2 a walk step is 440 / 2 - 25 = 195 ms and a run step 110 - 25 = 85
  // ms. The divisor must not be 0.
  const float walkStep = PlayerStepTime(2.0f * s / m_fStepDivisor - 25.0f);
  if (walk) {
    m_track.SetCellTime(walkStep);
  } else {
    // A shorter interval plays the run faster: 220 / 110 gives a rate of 2. Walking does not touch
    // the rate.
    SetAvatarSpeedRate(float(m_nBaseMoveDuration) / s);
    m_track.SetCellTime(PlayerStepTime(s / m_fStepDivisor - 25.0f));
  }
  // Stored in both modes, so GetWalkStepTime gives the walking time even while the player runs.
  m_nWalkStepTime = SaturatingInt32(walkStep);
  RD_CATCH("CPlayer::SetPlayerWalk")
}

uint32_t CPlayer::HairColour(uint8_t index) { return index < kHairColours ? kHairColourTable[index] : 0; }

// The index is stored even when it lies past the table, so GetHairColorIdx can answer a value that
// has no colour.
void CPlayer::SetPlayerHairColorIdx(uint8_t index) {
  RD_TRY
  m_nHairColorIdx = index;
  // The index comes from the server; one past the table has no colour.
  if (m_avatar && index < kHairColours)
    m_avatar->SetHairColour(kHairColourTable[index]);
  RD_CATCH("CPlayer::SetPlayerHairColorIdx")
}

void CPlayer::SetCastleName(const std::string& text) {
  RD_TRY
  m_strCastleSuffix.clear();
  if (!text.empty()) {
    std::vector<std::string> parts;
    SplitByChar(text, &parts, '&');
    std::string suffix = "(";
    for (const std::string& part : parts)
      suffix += part + ",";
    // Each name was added with a comma behind it: "a&b" gives "(a,b," here, then "(a,b" and at
    // last "(a,b)". The size test protects the opening bracket, so a text of separators alone ends
    // as "()".
    while (suffix.size() > 1 && suffix.back() == ',')
      suffix.pop_back();
    m_strCastleSuffix = suffix + ")";
  }
  // The property keeps the raw text with its '&' signs, cut to the field. The suffix is built from
  // the whole text, so for a long list the two can differ.
  if (m_property)
    CopyTextField(m_property->GetProp().castleName, sizeof m_property->GetProp().castleName, text);
  RD_CATCH("CPlayer::SetCastleName")
}

// The member must be a char array, since both sizeof and PlayerFieldText take their bound from its
// type. Without a property the getter answers an empty string and the setter drops the text.
#define PLAYER_TEXT_FIELD(Getter, Setter, member)                                             \
  std::string CPlayer::Getter() const {                                                       \
    return m_property ? PlayerFieldText(m_property->GetProp().member) : std::string();        \
  }                                                                                           \
  void CPlayer::Setter(std::string_view text) {                                               \
    if (m_property)                                                                           \
      CopyTextField(m_property->GetProp().member, sizeof m_property->GetProp().member, text); \
  }

PLAYER_TEXT_FIELD(GetFamilyName, SetFamilyName, familyName)
PLAYER_TEXT_FIELD(GetFamilyTitle, SetFamilyTitle, familyTitle)
PLAYER_TEXT_FIELD(GetMasterName, SetMasterName, masterName)
PLAYER_TEXT_FIELD(GetSpouseName, SetSpouseName, spouseName)
PLAYER_TEXT_FIELD(GetRelationText, SetRelationText, relationText)

#undef PLAYER_TEXT_FIELD

bool CPlayer::CanAttack(RoleCL* role) { return role && role->GetRoleType() == kRoleTypeMonster && role->IsAlive(); }

void CPlayer::DoPlayerMove(int32_t x, int32_t y) {
  RD_TRY
  TerrainCL* terrain = GameSence::Instance()->GetTerrain();
  if (!terrain || x < 0 || y < 0 || x >= terrain->GetWidth() || y >= terrain->GetHeight())
    return;
  float px = 0, py = 0;
  StraightToCell(x, y, px, py);
  RD_CATCH("CPlayer::DoPlayerMove")
}

// The position is read before the track is rebased, because it is the start of the new leg and the
// callers' only record of it. The durations come last, once both points are in.
void CPlayer::StraightToCell(int32_t x, int32_t y, float& fromX, float& fromY) {
  m_track.GetCurPos(fromX, fromY);
  m_track.Rebase(true);
  m_track.AddGridPoint(int32_t(fromX), int32_t(fromY));
  m_track.AddGridPoint(CellCenterX(x), CellCenterY(y));
  m_track.ComputeDurations(false);
}

void CPlayer::DoPlayerRash(int32_t x, int32_t y) {
  RD_TRY
  // A cell whose centre leaves the pixel range is no place to rush to.
  if (!CellCentreFits(x, y))
    return;
  float px = 0, py = 0;
  StraightToCell(x, y, px, py);
  // Set after the leg's durations were computed, which is why the pace counts from the next leg.
  // The rush state does not retune the step time, so SetState leaves this value alone.
  m_track.SetCellTime(kRushStepTime);
  SetState(kStateRush);
  // The facing runs from the cell under the start pixel, as StraightToCell returned it, to the
  // target cell.
  TurnTo(GameUtilty::Instance().GetAttackDir(CellOfPixelX(int32_t(px)), CellOfPixelY(int32_t(py)), x, y));
  RD_CATCH("CPlayer::DoPlayerRash")
}
