/*
 * Runs one magic effect from its template to its end: picture, position, sound and the effects it
 * starts. Setup takes over the request, fills what it leaves open from the template and files the
 * effect with the manager. Each Update first steps m_State, then works out frame and position, and
 * Draw shows the result. State 0 becomes 1; a finished animation sets 2, and the next updates pass
 * through 3 and 4 before Update answers false. An expired one-shot, or an effect outside the map
 * or its view limits, goes straight to 4.
 */
#include "GameBaseLib/Magic/CMagicCL.h"

#include <algorithm>
#include <cmath>

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Util/StrToNum.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/IGameSence.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/Magic/MagicPixel.h"
#include "GameBaseLib/Terrain/ITerrain.h"
#include "GameBaseLib/ViewCamera.h"
#include "Platform/Render/RenderStates.h"

namespace {

// The most pictures counted in a row, and the most kept per direction.
constexpr int32_t kMaxCountedImages = 100;
constexpr int32_t kMaxFramesPerDir = 99;
constexpr int32_t kMaxDirections = 16;

} // namespace

CMagicCL::CMagicCL(int32_t templateId) : m_MagicID(templateId) { SetTemplate(templateId); }

// Covers an effect released before an update reached state 3 or 4; after such an update the handle
// is already 0.
CMagicCL::~CMagicCL() { StopMagicSound(); }

bool CMagicCL::SetTemplate(int32_t id) {
  // The constructor stores the id before it calls this, so an effect made with -1 is refused here.
  if (m_MagicID == -1)
    return false;
  m_MagicID = id;
  if (id == 0)
    return true;
  CMagicTemplateManagerCL::EnsureLoaded(false);
  CMagicTemplateManagerCL::TemplateHandle tpl = CMagicTemplateManagerCL::Instance().GetTemplateHandle(id);
  if (!tpl) {
    // With id 0 Setup takes its no-picture path instead of failing on the missing template.
    m_MagicID = 0;
    return false;
  }
  // The handle keeps the template alive for m_Template and the raw pointers in m_SubMagics.
  // Replacing it may free the old template, so the table is cleared before it is filled again.
  m_TemplateHold = std::move(tpl);
  m_Template = m_TemplateHold.get();
  m_SubMagics.fill(nullptr);
  m_SubMagicCount = 0;
  const CMagicTemplateCL::SubMagicList& list = m_Template->GetSubMagics();
  if (list.size() < size_t(MagicDef::kMaxSubMagics)) {
    for (const auto& entry : list)
      m_SubMagics[size_t(m_SubMagicCount++)] = entry.get();
  }
  return true;
}

// ---- set-up ----

int32_t CMagicCL::CountImages(uint32_t step) const {
  if (!m_Canvas || !m_Template)
    return 0;
  const uint32_t id = uint32_t(m_Template->m_AniID);
  // For ids below 100000000 this rounds down to a multiple of 100000: 1200345 gives 1200000.
  const uint32_t base = ((id / 100000000u) * 1000u + (id / 100000u) % 10000u) * 100000u;
  int32_t n = 0;
  // Counting stops at the first gap, so pictures behind a missing one do not count.
  while (n < kMaxCountedImages && m_Canvas->IsImageAvailable(base + uint32_t(n) * step))
    ++n;
  return n;
}

void CMagicCL::InitAnimation() {
  m_DrawScaleX = m_Template->m_AniXScale / 100.0;
  m_DrawScaleY = m_Template->m_AniYScale / 100.0;
  // The last two digits are cleared because Draw adds direction x 100 + frame: 1200345 gives
  // 1200300, and direction 2, frame 5 is picture 1200505.
  m_ImageBase = int32_t((uint32_t(m_Template->m_AniID) / 100u) * 100u);
  m_DirCount = m_Template->m_AniDirction;
  // A direction count outside 1 to 16 is replaced by counting the first picture of each direction,
  // 100 ids apart.
  if (m_DirCount <= 0 || m_DirCount > kMaxDirections)
    m_DirCount = std::min(CountImages(100), kMaxDirections);
  m_FrameCount = m_Template->m_FramePerDir;
  // The cap of 99 keeps the frame number within two digits, so it cannot run into the next
  // direction's ids.
  if (m_FrameCount <= 0 || m_FrameCount > kMaxFramesPerDir)
    m_FrameCount = std::min(CountImages(1), kMaxFramesPerDir);
}

bool CMagicCL::Setup(MagicRequest& request) {
  m_Canvas = request.m_Canvas;
  // Both source and target are needed; a shorter list leaves the effect's own points as they are,
  // and the roles below follow the same rule.
  if (request.m_Points.size() >= 2)
    m_Points.assign(request.m_Points.begin(), request.m_Points.begin() + 2);
  if (request.m_Roles.size() >= 2)
    m_Roles.assign(request.m_Roles.begin(), request.m_Roles.begin() + 2);
  m_GroupID = request.m_GroupID;
  m_AniSpeed = request.m_AniSpeed;
  m_LifeCycle = request.m_LifeCycle;
  m_IsSelf = request.m_IsSelf;
  m_Budget = request.m_Budget;
  m_BudgetHold = request.m_Hold;
  m_Generation = CreatingGeneration();
  CMagicManagerCL& manager = CMagicManagerCL::GetManager();

  if (m_MagicID == 0) {
    // No picture: it only starts what follows it.
    if (m_InstanceID == -1)
      m_InstanceID = manager.NextInstanceID();
    m_Anchor = m_Points[0];
    ProcessSubMagics(m_Points, m_Roles, m_GroupID);
    // The effect is not filed on this path, and Update answers false for id 0, so states 3 and 4
    // are both passed here, with the sub-effects processed before and after the successor.
    m_State = 3;
    SpawnSuccessor(0);
    ProcessSubMagics(m_Points, m_Roles, m_GroupID);
    m_State = 4;
    return true;
  }
  if (m_MagicID == -1 || !m_Template || m_Template->m_MagicID == 0 || m_Template->m_AniID == 0)
    return false;

  InitAnimation();
  m_FollowType = m_Template->m_FollowType;
  m_BlendType = m_Template->m_AniBlendType;
  // Stored as ABGR: red and blue change places for ARGB.
  const uint32_t abgr = uint32_t(m_Template->m_AniColor);
  // For example 0xFF112233 becomes 0xFF332211; alpha and green keep their places.
  m_Argb = (abgr & 0xFF00FF00u) | ((abgr & 0xFFu) << 16) | ((abgr >> 16) & 0xFFu);
  m_OncePerCell = m_Template->m_DrawOncePerGrid;
  m_AniType = m_Template->m_AniType;
  m_DestroyFlags = m_Template->m_DestroyOccasion;
  m_MoveType = m_Template->m_MoveType;
  m_TargetPosKind = m_Template->m_TargetPosition;
  // A speed given in the request wins; 0 means the template's.
  if (m_AniSpeed == 0)
    m_AniSpeed = m_Template->m_AniSpeed;
  m_FixedDir = -1;
  if (m_Template->m_CreateStyle == MagicDef::kStyleOnePoint && !m_Template->m_CreateParam.empty() &&
      m_Template->m_CreateParam != "-1") {
    // A direction outside the range falls back to -1, the same as no fixed direction.
    const int32_t dir = StrToNum(m_Template->m_CreateParam);
    m_FixedDir = dir >= 0 && dir < MagicDef::kOffsetDirections ? dir : -1;
  }
  // A positive life in the request always ends the effect, even when the template lacks the flag.
  // Otherwise the template's life counts, and only if its own flags ask for it.
  if (request.m_LifeCycle > 0)
    m_DestroyFlags |= MagicDef::kDestroyLifeEnd;
  else
    m_LifeCycle = m_Template->m_LifeCycle;

  SetupMotion();
  // SetupMotion can end the effect at once; leaving here means it is neither filed nor heard.
  if (m_State == 4)
    return false;
  if (m_InstanceID == -1)
    m_InstanceID = manager.NextInstanceID();
  // An effect without a group starts one under its own instance id, so that id must be assigned
  // first. ProcessSubMagics below gets the group.
  if (m_GroupID == -1)
    m_GroupID = m_InstanceID;
  manager.FileMagic(RDSmartPtr<CMagicCL>(this));
  StartMagicSound();
  m_CrowdLevel = manager.GetCrowdLevel();
  ProcessSubMagics(m_Points, m_Roles, m_GroupID);
  return true;
}

// ---- per frame ----

bool CMagicCL::AdvanceState() {
  // States 1 and 5 stay as they are. State 4 survives the update that enters it and stops the next
  // one.
  switch (m_State) {
  case 0: m_State = 1; return true;
  case 2: m_State = 3; return true;
  case 3: m_State = 4; return true;
  case 4: return false;
  default: return true;
  }
}

void CMagicCL::MapSize(int64_t& width, int64_t& height) { CMagicManagerCL::GetManager().MapSize(width, height); }

bool CMagicCL::Update() {
  if (m_MagicID == 0 || !AdvanceState())
    return false;
  const uint32_t now = CMagicManagerCL::GetManager().Now();
  m_Elapsed = now - m_StartTick;
  // UpdateLiving is skipped in states 3 and 4, which still count as a successful update. When it
  // fails, the sound, successor and sub-effect steps below run all the same before false is
  // returned.
  const bool result = m_State == 3 || m_State == 4 || UpdateLiving(now);
  if (m_State == 3 || m_State == 4)
    StopMagicSound();
  // (The sound manager takes no handle 0: an effect without a sound skips it.)
  if (m_SoundHandle != 0)
    CSoundManagerCL::Instance()->SetSoundPosition(uint16_t(m_SoundHandle), m_Pos.x, m_Pos.y);
  SpawnSuccessor(m_MagicID);
  ProcessSubMagics(m_Points, m_Roles, m_GroupID);
  m_LastTick = now;
  return result;
}

bool CMagicCL::UpdateLiving(uint32_t now) {
  // An expired loop is turned into a single last pass; any other animation type ends at once, as
  // does one with no period.
  if ((m_DestroyFlags & MagicDef::kDestroyLifeEnd) && m_Elapsed > uint32_t(m_LifeCycle)) {
    const uint32_t period = uint32_t(m_AniSpeed) * uint32_t(m_FrameCount);
    if (period == 0) {
      m_State = 4;
      return false;
    }
    // The animation keeps its phase; a loop plays to the end of its cycle.
    m_DestroyFlags &= ~MagicDef::kDestroyLifeEnd;
    // With 8 frames of 100 ms and a life of 2000, an update at 2050 leaves 2050 % 800 = 450. The
    // start tick moves to match, so frame 4 shows and the loop ends 350 ms later.
    m_Elapsed %= period;
    m_StartTick = now - m_Elapsed;
    if (m_AniType != MagicDef::kAniLoop) {
      m_State = 4;
      return false;
    }
    m_AniType = MagicDef::kAniOnceFinish;
  }
  UpdateFrame();
  int64_t width = 0, height = 0;
  MapSize(width, height);
  // The edges count as outside, so a position of 0 ends the effect. The test uses the position
  // from before this update's follow or move step.
  if (!(m_Pos.x > 0 && m_Pos.x < width && m_Pos.y > 0 && m_Pos.y < height)) {
    m_State = 4;
    return false;
  }
  // In state 5 the frame goes on but the position is left alone, and the view limits are not
  // tested.
  if (m_State == 5)
    return true;
  UpdateFollow();
  // Following and moving exclude each other: UpdateMove runs only for an effect that follows
  // nobody.
  if (m_FollowType == MagicDef::kFollowNone && !UpdateMove())
    return false;
  if (m_MoveType == MagicDef::kMoveNone || m_MoveType == MagicDef::kMoveStay)
    return true;
  // Moving effects end when they leave the view (with flag 8), or the view
  // grown by half its width on every side.
  const ViewCamera& camera = ViewCamera::Instance();
  const int64_t w = m_Canvas ? m_Canvas->GetLogicWidth() : ClientStateCL::Instance().logicWidth.load();
  const int64_t h = m_Canvas ? m_Canvas->GetLogicHeight() : ClientStateCL::Instance().logicHeight.load();
  int64_t left = camera.GetX() - w / 2, right = camera.GetX() + w / 2;
  int64_t top = camera.GetY() - h / 2, bottom = camera.GetY() + h / 2;
  // The limits are captured by reference, so the second call below tests the grown view.
  const auto outside = [&] { return m_Pos.x < left || m_Pos.x > right || m_Pos.y < top || m_Pos.y > bottom; };
  if ((m_DestroyFlags & MagicDef::kDestroyOutOfView) && outside()) {
    m_DestroyFlags &= ~MagicDef::kDestroyOutOfView;
    m_State = 4;
    return false;
  }
  // Half the width is also added above and below: a view of 800 x 600 reaches 400 pixels further
  // on all four sides, giving 1600 x 1400.
  const int64_t grow = (right - left) / 2;
  left -= grow;
  right += grow;
  top -= grow;
  bottom += grow;
  if (outside()) {
    m_State = 4;
    return false;
  }
  return true;
}

void CMagicCL::UpdateFrame() {
  // A count of 0 is tried again at each update, so pictures that become available later still
  // start the animation.
  if (m_FrameCount == 0)
    m_FrameCount = CountImages(1);
  if (m_AniSpeed == 0 || m_FrameCount == 0) {
    ++m_Frame;
    return;
  }
  const uint32_t t = m_Elapsed, s = uint32_t(m_AniSpeed), n = uint32_t(m_FrameCount);
  int32_t frame;
  switch (m_AniType) {
  case MagicDef::kAniOnceHold: frame = t < s * n ? int32_t(t / s) : int32_t(n - 1); break;
  // With 8 frames of 100 ms, t = 1250 gives 12 % 8 = frame 4.
  case MagicDef::kAniLoop: frame = int32_t((t / s) % n); break;
  case MagicDef::kAniOnceFinish:
  case MagicDef::kAniOnceFadeOut:
    if (t < s * n) {
      frame = int32_t(t / s);
    } else {
      frame = int32_t(n - 1);
      // State 2 leaves the last frame up for the draw after this update; the next AdvanceState
      // moves on to 3.
      m_State = 2;
    }
    break;
  default: frame = -1; break;
  }
  m_Frame = frame;
  // In a crowd frames are rounded down to a multiple of the level, so fewer different pictures
  // show: at level 3, 8 frames become 0, 3 and 6. The level was read once, in Setup.
  if (m_CrowdLevel > 1)
    m_Frame = ((frame / m_CrowdLevel) * m_CrowdLevel) % m_FrameCount;
}

int CMagicCL::UpdateFollow() {
  const int32_t follow = m_FollowType;
  const RoleHandle* role = follow == MagicDef::kFollowSource   ? &m_Roles[0]
                           : follow == MagicDef::kFollowTarget ? &m_Roles[1]
                                                               : nullptr;
  // Without a role the last anchor stays, so the effect remains where it was.
  if (role && *role) {
    float x = 0, y = 0;
    (*role)->GetPos(x, y);
    m_Anchor = {MagicTrunc(x), MagicTrunc(y)};
  }
  m_Pos = MagicOffset(m_Anchor, m_PosOffset);
  return 1;
}

void CMagicCL::GetPixelPos(float& x, float& y) {
  x = float(m_Pos.x);
  y = float(m_Pos.y);
}

void CMagicCL::GetPos(float& x, float& y) { GetPixelPos(x, y); }

// ---- drawing ----

void CMagicCL::Draw(int x, int y, uint32_t) {
  if (m_State == 3 || m_State == 4 || m_MagicID == 0 || !m_Template || !m_Canvas)
    return;
  // An animation type the effect does not know leaves no frame: the first
  // one shows rather than another direction's picture.
  const int32_t frame = m_FrameCount == 0 || m_Frame < 0 || m_Frame > kMaxFramesPerDir ? 0 : m_Frame;
  const uint32_t id = uint32_t(m_ImageBase) + uint32_t(m_Dir) * 100u + uint32_t(frame);
  // The texture and its half sizes are fetched together and kept. A missing texture draws nothing
  // and is asked for again at the next draw.
  if (!m_Texture) {
    m_Texture = m_Canvas->GetTexture(id);
    if (!m_Texture)
      return;
    m_TextureHalfW = m_Texture->GetWidth() / 2;
    m_TextureHalfH = m_Texture->GetHeight() / 2;
  }
  // Only a following effect can have moved since its update.
  if (m_FollowType != MagicDef::kFollowNone)
    UpdateFollow();
  const double sx = m_DrawScaleX, sy = m_DrawScaleY;
  const int32_t halfW = m_TextureHalfW, halfH = m_TextureHalfH;
  const Point offset = m_DrawOffset;
  // The picture is centred on the anchor: anchor 500, width 128 and scale 1.5 give 500 - 64 x 1.5
  // = 404 before the offset. The sum is made in 64 bits so it cannot overflow an int.
  const int32_t drawX = MagicTrunc(std::trunc(double(int64_t(x) + m_Anchor.x) - halfW * sx) + offset.x);
  const int32_t drawY = MagicTrunc(std::trunc(double(int64_t(y) + m_Anchor.y) - halfH * sy) + offset.y);

  uint32_t colour = m_Argb;
  // Alpha is replaced by 127 of 255, about half, while the last frame is shown in state 2.
  if (m_AniType == MagicDef::kAniOnceFadeOut && m_State == 2)
    colour = (colour & 0x00FFFFFFu) | 0x7F000000u;

  uint32_t srcBlend = 0, destBlend = 0;
  switch (m_BlendType) {
  case 1: srcBlend = Gfx::kBlendOne, destBlend = Gfx::kBlendOne; break;
  case 2: srcBlend = Gfx::kBlendSrcAlpha, destBlend = Gfx::kBlendOne; break;
  case 3: srcBlend = Gfx::kBlendOne, destBlend = Gfx::kBlendInvSrcAlpha; break;
  case 4: srcBlend = Gfx::kBlendSrcAlpha, destBlend = Gfx::kBlendInvSrcAlpha; break;
  default: break;
  }
  // A zero srcBlend means the current blending stays. The same test guards the pops below, which
  // run in reverse order, so pushes and pops stay paired.
  if (srcBlend) {
    m_Canvas->PushRenderState(Gfx::kRsSrcBlend, srcBlend);
    m_Canvas->PushRenderState(Gfx::kRsDestBlend, destBlend);
  }
  const float savedX = m_Canvas->GetScaleX(), savedY = m_Canvas->GetScaleY();
  m_Canvas->SetScaleEnabled(1);
  m_Canvas->SetScale(float(sx), float(sy));
  m_Canvas->DrawImageEx(drawX, drawY, id, colour, 0);
  // The batch must go out before the scale and the blend states are put back, or the picture could
  // be drawn with the restored ones.
  m_Canvas->SpriteFlush();
  m_Canvas->SetScale(savedX, savedY);
  m_Canvas->SetScaleEnabled(0);
  if (srcBlend) {
    m_Canvas->PopRenderState(Gfx::kRsDestBlend);
    m_Canvas->PopRenderState(Gfx::kRsSrcBlend);
  }
}

// ---- sound ----

void CMagicCL::StartMagicSound() {
  if (!m_Template || m_Template->m_SoundName.empty())
    return;
  CSoundManagerCL* sound = CSoundManagerCL::Instance();
  // A delayed sound is handed over with its start tick and delay; its handle is kept just like
  // that of a sound played at once.
  if (m_Template->m_SoundDelayTime != 0) {
    DelayedSound entry;
    entry.startTick = CMagicManagerCL::GetManager().Now();
    entry.delay = uint32_t(m_Template->m_SoundDelayTime);
    entry.record.eventPath = m_Template->m_SoundName;
    entry.record.positional = 1;
    entry.record.kind = 3;
    entry.record.x = m_Pos.x;
    entry.record.y = m_Pos.y;
    entry.record.userValue = m_InstanceID;
    entry.record.loop = m_Template->m_SoundLoop;
    m_SoundHandle = sound->PlayDelayedSound(entry);
    return;
  }
  SoundPlayParam play;
  play.flags = SoundPlayParam::kUserValue | SoundPlayParam::kLoop;
  play.mode = 1;
  play.eventPath = m_Template->m_SoundName;
  play.x = m_Pos.x;
  play.y = m_Pos.y;
  play.userValue = m_InstanceID;
  play.loop = m_Template->m_SoundLoop ? 1 : 0;
  m_SoundHandle = sound->DoPlaySound(play, 3);
}

void CMagicCL::StopMagicSound() {
  if (m_SoundHandle == 0)
    return;
  CSoundManagerCL* sound = CSoundManagerCL::Instance();
  const uint16_t handle = uint16_t(m_SoundHandle);
  // The loop may be playing or still waiting for its delay, and each case has its own call.
  if (m_Template && m_Template->m_SoundLoop) {
    // A loop is not cut off: it ends after its current play.
    if (sound->GetPlayingSound(handle))
      sound->ClearPlayingLoop(handle);
    else
      sound->ClearDelayedLoop(handle);
  } else if (!m_Template || m_Template->m_SoundDelByMagic) {
    // A sound that is not tied to the effect is left to play out; without a template it is
    // stopped.
    sound->StopSound(handle);
  }
  // Clearing the handle makes later calls, from the next update or the destructor, do nothing.
  m_SoundHandle = 0;
}
