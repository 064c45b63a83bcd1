/*
 * Lets the player put together a new role and sends the choice to the server. The constructor
 * binds the layout's controls to handlers, which change the job, sex, face and hair members and
 * then refresh the matching pictures. Job and sex share one path, UpdateRolePreview, which starts
 * the figure and effect animations; UpDatedataM then watches them through two flags and ends each
 * at its last frame. Create reads the name at the moment of sending and packs the members as they
 * stand. Controls are looked up by name, and a missing one is skipped.
 */
#include "Game/GUI/Login/CreateRole.h"

#include <cstring>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Log/CatchAll.h"
#include "Core/Texture/IAnimTexture.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/CXmlSettingDataMgr.h"
#include "Game/Data/ProhibitWordFilter.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CNetMgr.h"

namespace {

// Ties a job number to the button that picks it and the key its description is stored under. The
// number is also what Create sends, so it must match what the server expects.
struct JobEntry {
  int32_t job;
  const char* button;
  const char* key;
};
constexpr JobEntry kJobs[] = {{1, "RoleZhanshi", "战士"}, {2, "RoleFashi", "法师"}, {3, "RoleDaoshi", "道士"}};

// Gives null when there is no control, no canvas, no texture or an image ID of 0, so callers need
// just one check before touching frames.
IAnimTexture* CreateRoleAnimation(RDWnd2DImageCL* image) {
  ICanvas* canvas = RDGetUICanvas();
  if (image == nullptr || canvas == nullptr || image->GetImageID() == 0)
    return nullptr;
  RDSmartPtr<ITexture> texture = canvas->GetTexture(image->GetImageID());
  return texture ? texture->GetAnimTexture() : nullptr;
}

// Resets two separate positions: the frame counter held by the texture and the animation state
// held by the control. A null image is accepted and does nothing.
void RewindCreateRoleImage(RDWnd2DImageCL* image) {
  if (IAnimTexture* anim = CreateRoleAnimation(image))
    anim->SetFrameCounter(0);
  if (image != nullptr)
    image->RewindAnimation();
}

} // namespace

CreateRole::CreateRole(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  LoadLayout("CreateRole");
  // Matches the starting m_HairColorIndex of 0, so the tint on show and the index sent by Create
  // agree even if the palette is never clicked.
  m_HairColor = kHairColours[0];
  const LogicalScreen screen = LogicalScreen::Get();
  using Handler = void (CreateRole::*)(EventDataD);
  // Finds a child, fits its position to the screen and binds the handler if one is given. It
  // returns null for a missing child, and a dynamic_cast of null is null again, so the callers' if
  // blocks cover both a missing control and one of the wrong type.
  auto place = [this](const char* child, Handler handler) -> RDWnd2DBaseCL* {
    auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child));
    if (wnd == nullptr)
      return nullptr;
    wnd->AdjustPosToScreen(true, false);
    if (handler != nullptr)
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
    return wnd;
  };
  place("Create", &CreateRole::OnCreate);
  place("Back", &CreateRole::OnBack);
  if (auto* desc = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("JobDescRichEdit"))) {
    desc->SetEnable(false);
    desc->AdjustPosToScreen(true, false);
    m_pJobDesc = desc;
  }
  if (auto* male = dynamic_cast<RDWnd2DCheckCL*>(place("CheckMale", &CreateRole::OnMale))) {
    // The boxes don't toggle themselves: ChooseSex sets both on a click, which keeps exactly one
    // of them checked.
    male->SetAutoCheck(0);
    male->SetCheckM(1);
  }
  if (auto* female = dynamic_cast<RDWnd2DCheckCL*>(place("CheckFamale", &CreateRole::OnFemale))) {
    female->SetAutoCheck(0);
    female->SetCheckM(0);
  }
  const std::pair<const char*, Handler> jobButtons[] = {{"RoleZhanshi", &CreateRole::OnWarrior},
                                                        {"RoleDaoshi", &CreateRole::OnTaoist},
                                                        {"RoleFashi", &CreateRole::OnMage}};
  // Selected is used the other way round here: true marks the jobs not chosen, and SelectJob sets
  // false on the chosen one.
  for (const auto& [button, handler] : jobButtons)
    if (auto* wnd = dynamic_cast<RDWnd2DButtonCL*>(place(button, handler)))
      wnd->SetSelected(true);
  place("FaceLeft", &CreateRole::OnFaceLeft);
  place("FaceRight", &CreateRole::OnFaceRight);
  place("HairLeft", &CreateRole::OnHairLeft);
  place("HairRight", &CreateRole::OnHairRight);
  if (auto* edit = dynamic_cast<RDWnd2DEditCL*>(place("RoleName", nullptr))) {
    edit->SetActiveM(true);
    edit->SetMaxCharNum(14);
  }
  for (const char* backdrop : {"GUI_1", "GUI_0"})
    if (RDWnd2DImageCL* image = Image(backdrop)) {
      image->SetSizeM(screen.width, screen.height);
      image->SetFitSize(1);
    }
  place("PlayerPic", nullptr);
  place("RoleImage", nullptr);
  if (auto* effect = dynamic_cast<RDWnd2DImageCL*>(place("RoleEffect", nullptr))) {
    effect->SetAddBlend(1);
    effect->SetEnableM(false);
    effect->SetMsgEnableM(false);
  }
  if (auto* face = dynamic_cast<RDWnd2DImageCL*>(place("FaceImage", nullptr)))
    face->SetImageID(m_FaceImageBase);
  if (auto* head = dynamic_cast<RDWnd2DImageCL*>(place("HairFaceImage0", nullptr)))
    head->SetImageID(m_HairImageBase);
  if (auto* hair = dynamic_cast<RDWnd2DImageCL*>(place("HairFaceImage1", nullptr))) {
    // The base ID is the head picture and the styles follow it, hence the extra 1: the starting
    // style 3 on the male base 1924000000 shows 1924000004.
    hair->SetImageID(m_HairImageBase + static_cast<uint32_t>(m_HairStyle) + 1);
    hair->SetColor(m_HairColor);
  }
  if (RDWnd2DImageCL* cover = Image("GUI_6")) {
    cover->SetFitSize(1);
    cover->SetSizeM(screen.width, screen.height);
    cover->SetCheckPoint(RDWnd2DImageCL::kHitRectangle);
  }
  if (auto* palette = dynamic_cast<RDWnd2DImageCL*>(place("HairColor", &CreateRole::OnHairColor)))
    palette->SetCheckPoint(RDWnd2DImageCL::kHitRectangle);
  // Must come last, as it uses the job buttons, m_pJobDesc and the preview images set up above.
  // The shown job and sex are still -1, so the first preview is not skipped as unchanged.
  SelectJob(1);
}

// The derived destructor runs before the base one, so the child images can still be looked up here
// to end both animations by force.
CreateRole::~CreateRole() {
  RD_TRY
  CheckActionEnd(true);
  CheckEffectEnd(true);
  RD_CATCH_IN_DESTRUCTOR("CreateRole::~CreateRole")
}

RDWnd2DImageCL* CreateRole::Image(const char* name) { return dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(name)); }

// The flags spare the lookups when nothing is playing. Both ends are checked before the base
// update runs.
void CreateRole::UpDatedataM() {
  RD_TRY
  if (m_ActionPlaying)
    CheckActionEnd(false);
  if (m_EffectPlaying)
    CheckEffectEnd(false);
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("CreateRole::UpDatedataM")
}

// Marks every button as not chosen, refills the description, then stores the job and marks its
// button. A number outside kJobs leaves m_Job unchanged and gives an empty description.
void CreateRole::SelectJob(int32_t job) {
  RD_TRY
  for (const JobEntry& entry : kJobs)
    if (auto* button = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM(entry.button)))
      button->SetSelected(true);
  if (auto* desc = dynamic_cast<RDWnd2DRichEditCL*>(m_pJobDesc)) {
    desc->Clear();
    desc->SetCurFont("SIMLI");
    std::string text;
    for (const JobEntry& entry : kJobs)
      if (entry.job == job)
        text = CXmlSettingDataMgr::GetInstance()->GetJobDesc(entry.key);
    desc->AppendString(text.c_str());
    desc->Invalidate();
  }
  for (const JobEntry& entry : kJobs)
    if (entry.job == job) {
      m_Job = job;
      if (auto* button = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM(entry.button)))
        button->SetSelected(false);
    }
  UpdateRolePreview();
  RD_CATCH("CreateRole::SelectJob")
}

void CreateRole::ShowFace() {
  if (RDWnd2DImageCL* face = Image("FaceImage"))
    face->SetImageID(m_FaceImageBase + static_cast<uint32_t>(m_Face));
}

void CreateRole::ShowHair() {
  if (RDWnd2DImageCL* head = Image("HairFaceImage0"))
    head->SetImageID(m_HairImageBase);
  if (RDWnd2DImageCL* hair = Image("HairFaceImage1")) {
    hair->SetImageID(m_HairImageBase + static_cast<uint32_t>(m_HairStyle) + 1);
    hair->SetColor(m_HairColor);
  }
}

// Anything but 1 counts as female. The image bases must change before ShowHair and ShowFace, which
// add the current style and face to them; those two choices and the hair colour survive the
// switch.
void CreateRole::ChooseSex(int32_t sex) {
  RD_TRY
  if (auto* male = dynamic_cast<RDWnd2DCheckCL*>(TryFindChildM("CheckMale")))
    male->SetCheckM(sex == 1 ? 1 : 0);
  if (auto* female = dynamic_cast<RDWnd2DCheckCL*>(TryFindChildM("CheckFamale")))
    female->SetCheckM(sex == 1 ? 0 : 1);
  m_Sex = sex == 1 ? 1 : 2;
  m_HairImageBase = m_Sex == 1 ? kMaleHair : kFemaleHair;
  m_FaceImageBase = m_Sex == 1 ? kMaleFace : kFemaleFace;
  ShowHair();
  ShowFace();
  UpdateRolePreview();
  RD_CATCH("CreateRole::ChooseSex")
}

void CreateRole::StepFace(int32_t delta) {
  // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
  // again: from face 0, a step of -1 gives -1, then 3, and so wraps to the last face.
  m_Face = ((m_Face + delta) % 4 + 4) % 4;
  ShowFace();
}

void CreateRole::StepHairStyle(int32_t delta) {
  // Wraps like StepFace but over five styles: from 4 a step of 1 gives 0, and from 0 a step of -1
  // gives 4.
  m_HairStyle = ((m_HairStyle + delta) % 5 + 5) % 5;
  ShowHair();
}

bool CreateRole::PickHairColor(int32_t x, int32_t y, int32_t paletteWidth, int32_t paletteHeight) {
  // Cells are measured on the picture, not on the control. A 140 x 80 picture has 20 x 20 cells,
  // so the point (45, 30) is column 2, row 1, which is index 1 * 7 + 2 = 9.
  const int32_t cellWidth = paletteWidth / kPaletteColumns;
  const int32_t cellHeight = paletteHeight / kPaletteRows;
  // A picture smaller than the grid has no cells; a point off the grid
  // (the control may be larger than the picture) has no colour.
  if (cellWidth <= 0 || cellHeight <= 0 || x < 0 || y < 0)
    return false;
  const int32_t column = x / cellWidth;
  const int32_t row = y / cellHeight;
  if (column >= kPaletteColumns || row >= kPaletteRows)
    return false;
  m_HairColorIndex = static_cast<uint8_t>(row * kPaletteColumns + column);
  m_HairColor = kHairColours[m_HairColorIndex];
  if (RDWnd2DImageCL* hair = Image("HairFaceImage1"))
    hair->SetColor(m_HairColor);
  return true;
}

// Does nothing if the job and sex on show are already the current ones, so a second click on the
// same choice restarts neither sound nor animation. The shown pair is recorded before the pictures
// change.
void CreateRole::UpdateRolePreview() {
  RD_TRY
  if (m_Job == m_ShownJob && m_Sex == m_ShownSex)
    return;
  m_ShownJob = m_Job;
  m_ShownSex = m_Sex;
  const auto job = static_cast<uint8_t>(m_Job);
  const auto sex = static_cast<uint8_t>(m_Sex);
  Tools::GameStatusSelectRoleSnd(sex, job);
  if (RDWnd2DImageCL* figure = Image("RoleImage")) {
    // The rewind must come before the new ID is set, since it works on the texture of the image
    // the control holds now: the outgoing animation goes back to frame 0.
    RewindCreateRoleImage(figure);
    const uint32_t action = Tools::GetActionEXRoleImageID(job, sex);
    figure->SetImageID(action);
    // Where the action picture is the same as the gray one there is no action to wait for, so both
    // flags stay false and the effect gets image 0.
    m_ActionPlaying = action != Tools::GetGrayRoleImageID(job, sex);
  } else {
    m_ActionPlaying = Tools::GetActionEXRoleImageID(job, sex) != Tools::GetGrayRoleImageID(job, sex);
  }
  if (RDWnd2DImageCL* effect = Image("RoleEffect")) {
    RewindCreateRoleImage(effect);
    effect->SetImageID(m_ActionPlaying ? Tools::GetRoleEffectImageID(job, sex) : 0);
  }
  m_EffectPlaying = m_ActionPlaying;
  RD_CATCH("CreateRole::UpdateRolePreview")
}

// Ends the action when its counter reaches the last frame, 11 for an animation of 12, or at once
// with force. Without an animated texture it returns with the flag still set, so the next update
// tries again.
void CreateRole::CheckActionEnd(bool force) {
  RD_TRY
  RDWnd2DImageCL* figure = Image("RoleImage");
  IAnimTexture* anim = CreateRoleAnimation(figure);
  if (anim == nullptr)
    return;
  if (force || anim->GetFrameCounter() == anim->GetFrameCount() - 1) {
    anim->SetFrameCounter(0);
    // Moves to the picture group just below and drops the offset within the group: 1234500000 /
    // 100000 is 12345, less 1 is 12344, giving 1234400000.
    figure->SetImageID((figure->GetImageID() / 100000 - 1) * 100000);
    m_ActionPlaying = false;
  }
  RD_CATCH("CreateRole::CheckActionEnd")
}

// Works like CheckActionEnd, but the effect has no picture to fall back on, so it gets image 0.
// After that CreateRoleAnimation finds nothing, and a further call has no effect.
void CreateRole::CheckEffectEnd(bool force) {
  RD_TRY
  RDWnd2DImageCL* effect = Image("RoleEffect");
  IAnimTexture* anim = CreateRoleAnimation(effect);
  if (anim == nullptr)
    return;
  if (force || anim->GetFrameCounter() >= anim->GetFrameCount() - 1) {
    anim->SetFrameCounter(0);
    effect->SetImageID(0);
    m_EffectPlaying = false;
  }
  RD_CATCH("CreateRole::CheckEffectEnd")
}

void CreateRole::Create() {
  RD_TRY
  RDWndBaseCL* edit = TryFindChildM("RoleName");
  // A missing edit counts as an empty name and is refused below. The word filter is asked only
  // about names that aren't empty.
  const std::string name = edit != nullptr ? edit->GetTextM() : std::string();
  bool refused = name.empty();
  if (!refused)
    refused = ProhibitWordFilter::GetLoadedInstance().HasAccountWord(name);
  if (refused) {
    auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkCancel);
    box->SetMessageText(kBadName);
    return;
  }
  CClientDB::CreateRoleReq request{};
  // The request starts zeroed and the copy stops one byte short, so a longer name is cut and still
  // ends in a zero.
  std::strncpy(request.role.roleName, name.c_str(), sizeof(request.role.roleName) - 1);
  request.role.f3 = static_cast<uint16_t>(m_Face);
  request.role.f6 = static_cast<uint8_t>(m_Job);
  request.role.f7 = static_cast<uint8_t>(m_HairStyle);
  // The palette index goes out, not the ARGB value, so the order of kHairPalette is part of what
  // the receiver has to know.
  request.role.f8 = m_HairColorIndex;
  request.role.f9 = static_cast<uint8_t>(m_Sex);
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("CreateRole::Create")
}

void CreateRole::OnCreate(EventDataD event) {
  if (ReleasedInsideSender(event))
    Create();
}

void CreateRole::OnBack(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ShowSelectRole();
  forms->CloseCreateRole();
  RD_CATCH("CreateRole::OnBack")
}

void CreateRole::OnMale(EventDataD event) {
  if (ReleasedInsideSender(event))
    ChooseSex(1);
}

void CreateRole::OnFemale(EventDataD event) {
  if (ReleasedInsideSender(event))
    ChooseSex(2);
}

void CreateRole::OnWarrior(EventDataD event) {
  if (ReleasedInsideSender(event))
    SelectJob(1);
}

void CreateRole::OnMage(EventDataD event) {
  if (ReleasedInsideSender(event))
    SelectJob(2);
}

void CreateRole::OnTaoist(EventDataD event) {
  if (ReleasedInsideSender(event))
    SelectJob(3);
}

// The four arrows act on every release, even one that ends outside the button, unlike the handlers
// that ask ReleasedInsideSender.
void CreateRole::OnFaceLeft(EventDataD) { StepFace(-1); }
void CreateRole::OnFaceRight(EventDataD) { StepFace(1); }
void CreateRole::OnHairLeft(EventDataD) { StepHairStyle(-1); }
void CreateRole::OnHairRight(EventDataD) { StepHairStyle(1); }

void CreateRole::OnHairColor(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  ICanvas* canvas = RDGetUICanvas();
  RDSmartPtr<ITexture> palette = canvas != nullptr ? canvas->GetTexture(kPaletteImage) : RDSmartPtr<ITexture>();
  if (!palette)
    return;
  // The event's position is measured against the size of the palette texture, since the control
  // may be stretched differently. Without that texture the handler has already returned and the
  // colour stays.
  PickHairColor(event.p2, event.p3, palette->GetWidth(), palette->GetHeight());
  RD_CATCH("CreateRole::OnHairColor")
}
