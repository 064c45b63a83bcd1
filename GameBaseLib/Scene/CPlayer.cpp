#include "GameBaseLib/Scene/CPlayer.h"

#include <vector>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/StringHelpers.h"
#include "GameBaseLib/AvatarDrawOrder.h"
#include "data/Setting/AvatarSetting.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

constexpr uint32_t kHairColourTable[CPlayer::kHairColours] = {
    0xFFC1C1D9, 0xFFD5A41F, 0xFFE9E995, 0xFF8EDA8E, 0xFF82C2C8, 0xFF8C8BD1, 0xFFF79FD2, 0xFF757575, 0xFFC3651F,
    0xFFD3D310, 0xFF41A442, 0xFF36AFB0, 0xFF6453AD, 0xFFAF44A6, 0xFF343230, 0xFFBB2121, 0xFFA3AA00, 0xFF055F05,
    0xFF1C578A, 0xFF302368, 0xFF501A77, 0xFF000000, 0xFF5D1111, 0xFF676700, 0xFF032C04, 0xFF002447, 0xFF220042,
    0xFF38003D, 0xFFFFFFFF, 0xFF00FF00, 0xFFFF0000, 0xFF48D0FF, 0xFFC679E8, 0xFFFFCA1A};

constexpr uint32_t kHpBarPicture = 1900120000;
constexpr int32_t kHpBarRise = 91;

template <size_t N>
std::string FieldText(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != '\0')
    ++n;
  return std::string(field, n);
}

} // namespace

CPlayer::CPlayer(ICanvas* canvas)
    : RoleCL(canvas, AvatarDrawOrder::Instance()), m_stallTitle(std::make_unique<PlayerStallTitle>(canvas)) {
  RD_TRY
  m_nRoleType = kRoleTypePlayer;
  m_nState = kStateIdle;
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
  SetPlayerWalk(0);
  RD_CATCH("CPlayer::CPlayer")
}

CPlayer::~CPlayer() = default;

void CPlayer::Render() {
  RD_TRY
  if (!CanDraw() || !m_avatar)
    return;
  // Nothing stands over a player whose body has no reference picture.
  const uint32_t reference = uint32_t(int64_t(m_avatar->GetPartId(AvatarCL::kBody)) * 100000 + 400);
  const RDSmartPtr<ITexture> body = m_pCanvas->GetTexture(reference);
  if (!body)
    return;
  float x = 0, y = 0;
  m_track.GetCurPos(x, y);
  // The plates' line: over the HP bar when there is one, else the top of
  // the body's reference picture.
  int32_t line = int32_t(y) - body->GetHeight() / 2;
  if (m_pCanvas->GetTexture(kHpBarPicture))
    line = int32_t(y) - kHpBarRise;
  if (m_nStallState != 0) {
    m_stallTitle->SetPos(int32_t(x), int32_t(y));
    m_stallTitle->Draw();
  }
  RenderTalkBubule(int32_t(x), line);
  RD_CATCH("CPlayer::Render")
}

void CPlayer::SetStallTitle(const std::string& text) {
  m_stallTitle->SetTitle(text);
  m_stallTitle->SetOwnerID(m_id);
}

bool CPlayer::SetState(int32_t state) {
  RD_TRY
  m_nState = state;
  if (state == kStateRun)
    SetPlayerWalk(0);
  else if (state == kStateWalk)
    SetPlayerWalk(1);
  return true;
  RD_CATCH("CPlayer::SetState")
}

void CPlayer::OnUpdate() {
  RD_TRY
  RoleCL::OnUpdate();
  RD_CATCH("CPlayer::OnUpdate")
}

void CPlayer::SetPlayerWalk(int32_t walk) {
  RD_TRY
  m_nWalkMode = walk;
  if (m_nKnockedBack)
    return;
  const float interval = float(m_property ? m_property->GetMoveInterval() : kMoveInterval);
  if (walk) {
    m_track.SetCellTime(2.0f * interval / m_fStepDivisor - 25.0f);
  } else {
    if (m_avatar && interval != 0.0f) {
      const float rate = float(m_nBaseMoveDuration) / interval;
      m_avatar->SetSpeedFactor(rate);
      m_avatar->SetMoveSpeed(rate);
    }
    m_track.SetCellTime(interval / m_fStepDivisor - 25.0f);
  }
  m_nWalkStepTime = int32_t(2.0f * interval / m_fStepDivisor - 25.0f);
  RD_CATCH("CPlayer::SetPlayerWalk")
}

uint32_t CPlayer::HairColour(uint8_t index) { return index < kHairColours ? kHairColourTable[index] : 0; }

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
    while (suffix.size() > 1 && suffix.back() == ',')
      suffix.pop_back();
    m_strCastleSuffix = suffix + ")";
  }
  if (m_property)
    CopyTextField(m_property->GetProp().castleName, sizeof m_property->GetProp().castleName, text);
  RD_CATCH("CPlayer::SetCastleName")
}

#define PLAYER_TEXT_FIELD(Getter, Setter, member)                                                                      \
  std::string CPlayer::Getter() const { return m_property ? FieldText(m_property->GetProp().member) : std::string(); } \
  void CPlayer::Setter(const std::string& text) {                                                                      \
    if (m_property)                                                                                                    \
      CopyTextField(m_property->GetProp().member, sizeof m_property->GetProp().member, text);                          \
  }

PLAYER_TEXT_FIELD(GetFamilyName, SetFamilyName, familyName)
PLAYER_TEXT_FIELD(GetFamilyTitle, SetFamilyTitle, familyTitle)
PLAYER_TEXT_FIELD(GetMasterName, SetMasterName, masterName)
PLAYER_TEXT_FIELD(GetSpouseName, SetSpouseName, spouseName)
PLAYER_TEXT_FIELD(GetRelationText, SetRelationText, relationText)

#undef PLAYER_TEXT_FIELD
