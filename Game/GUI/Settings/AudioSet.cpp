/*
 * Lets the player change mute flags and volumes, and plays each change at once through the sound
 * manager. The handlers also record changes in working_, which reaches the setting store only on
 * OK; Reset stores the defaults instead. Cancel, or closing without a choice, goes back to the
 * stored values. The flag kept_ links these paths: a change clears it, OK, Cancel and Reset set
 * it, and the destructor restores the stored values if it is still clear.
 */
#include "Game/GUI/Settings/AudioSet.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/GUI/Settings/SettingSaveNotice.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

// Slider step on the 0 to 100 scale, so 20 steps cover the full range.
constexpr int32_t kAudioVolumeStep = 5;

// Gives null both when the layout has no such child and when the child is of another class, so
// callers test the result before use.
RDWnd2DCheckCL* AudioCheck(RDWndBaseCL* window, const char* name) {
  return dynamic_cast<RDWnd2DCheckCL*>(window->TryFindChildM(name));
}
RDWnd2DScrollBarVCL* AudioSlider(RDWndBaseCL* window, const char* name) {
  return dynamic_cast<RDWnd2DScrollBarVCL*>(window->TryFindChildM(name));
}
// Turns the stored percentage into the sound manager's fraction: 45 becomes 0.45. It does not
// clamp.
float AudioLevel(int32_t percent) { return float(percent) / 100.0f; }

// The six values of `from` into the sound manager.
void ApplyAudioValues(const GameAudioSetting& from) {
  CSoundManagerCL* sound = CSoundManagerCL::Instance();
  sound->m_fBGMVol = AudioLevel(from.m_nBGMVol);
  sound->m_fSEVol = AudioLevel(from.m_nSEVol);
  // Interface sounds have no setting of their own and follow the effects volume; OnSEVolume keeps
  // the same pairing.
  sound->m_fUIVol = AudioLevel(from.m_nSEVol);
  sound->m_bBGMMute = from.m_bBGMMute;
  sound->m_bSEMute = from.m_bSEMute;
  sound->m_bMiniMute = from.m_bMiniMute;
  sound->m_bAllMute = from.m_bAllMute;
  sound->SetMute(from.m_bAllMute, false, false);
  // Comes last so that it works from the volumes and mute flags just written.
  sound->ApplyVolumes();
}

// Copies exactly the six values this window edits; a setting added to the window must be added
// here and in ApplyAudioValues too.
void CopyAudioValues(GameAudioSetting& to, const GameAudioSetting& from) {
  to.m_bAllMute = from.m_bAllMute;
  to.m_bBGMMute = from.m_bBGMMute;
  to.m_bSEMute = from.m_bSEMute;
  to.m_bMiniMute = from.m_bMiniMute;
  to.m_nBGMVol = from.m_nBGMVol;
  to.m_nSEVol = from.m_nSEVol;
}

} // namespace

AudioSet::AudioSet(const std::string& name, RDWndBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadLayout("AudioSet");
  CalSize();
  SetCloseByESCM(true);
  SetStyleM(kStyle);
  // Without a stored setting, working_ keeps the values it was constructed with, and these are
  // what the controls show.
  if (const GameAudioSetting* stored = CGameSettingMgr::Instance()->GetAudioSetting())
    CopyAudioValues(working_, *stored);
  // The names must match the layout's children letter for letter, including "Cancle"; a child that
  // is not found is skipped. Close shares Cancel's handler, so both restore the stored sound.
  const struct {
    const char* name;
    void (AudioSet::*handler)(EventDataD);
  } buttons[4] = {{"OK", &AudioSet::OnOK},
                  {"Cancle", &AudioSet::OnCancle},
                  {"Close", &AudioSet::OnCancle},
                  {"Reset", &AudioSet::OnReset}};
  for (const auto& b : buttons)
    if (auto* control = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(b.name)))
      control->AddLButtonUpCB(WndEventCB(this, b.handler));
  // The boxes report their toggle (a release inside the box), after it.
  const struct {
    const char* name;
    void (AudioSet::*handler)(EventDataD);
  } boxes[4] = {{"Check_AllMute", &AudioSet::OnAllMute},
                {"Check_BGMMute", &AudioSet::OnBGMMute},
                {"Check_SEMute", &AudioSet::OnSEMute},
                {"Check_MiniMute", &AudioSet::OnMiniMute}};
  for (const auto& b : boxes)
    if (RDWnd2DCheckCL* box = AudioCheck(this, b.name))
      box->SetOnCheckChange(WndEventCB(this, b.handler));
  const struct {
    const char* name;
    void (AudioSet::*handler)(EventDataD);
  } sliders[2] = {{"RangeBGMVol", &AudioSet::OnBGMVolume}, {"RangeSEVol", &AudioSet::OnSEVolume}};
  for (const auto& s : sliders)
    if (RDWnd2DScrollBarVCL* bar = AudioSlider(this, s.name)) {
      // A plain slider: the thumb keeps only its normal picture, no arrows.
      if (RDWnd2DButtonCL* thumb = bar->GetThumbButton())
        for (int32_t state = 1; state < 4; ++state)
          thumb->SetStateImageM(state, 0);
      bar->RemoveArrowButtons();
      // The range is set before ShowValues positions the thumb, so stored percentages are placed
      // on a 0 to 100 scale.
      bar->SetRange(0, 100);
      bar->SetStep(kAudioVolumeStep);
      bar->SetEventHandler2100(WndEventCB(this, s.handler));
    }
  ShowValues(working_);
  const struct {
    const char* name;
    const char* text;
  } labels[4] = {{"StaticAllMute", "静    音"},
                 {"StaticBGM", "背景音乐"},
                 {"StaticSE", "音    效"},
                 {"StaticMiniMute", "仅最小化时静音"}};
  for (const auto& label : labels)
    if (auto* text = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(label.name))) {
      text->SetTextColorM(kLabelColour);
      text->SetTextM(label.text);
      text->SetEnableM(false);
    }
  // Starts as not kept, so closing the window untouched also goes through the restore in the
  // destructor.
  kept_ = false;
}

// The restore looks up child controls through the base class, which still exists while this body
// runs. Exceptions are caught here because one leaving a destructor would end the program.
AudioSet::~AudioSet() {
  RD_TRY
  // Closed without a choice (ESC, or with the parent): what was stored
  // plays again.
  if (!kept_)
    RestoreStored();
  RD_CATCH_IN_DESTRUCTOR("AudioSet::~AudioSet")
}

// Sets the background picture and sizes the window to it. An id of 0, a missing canvas or an
// unknown texture clears the picture and leaves the size as it was.
void AudioSet::SetImageID(uint32_t id) {
  RD_TRY
  ICanvas* canvas = RDGetUICanvas();
  RDSmartPtr<ITexture> texture = canvas != nullptr && id != 0 ? canvas->GetTexture(id) : RDSmartPtr<ITexture>();
  if (!texture) {
    backImage_ = 0;
    return;
  }
  backImage_ = id;
  SetSizeM(texture->GetImageWidth(), texture->GetImageHeight());
  RD_CATCH("AudioSet::SetImageID")
}

// The background is drawn and flushed before the base class draws, so the controls appear on top
// of it.
bool AudioSet::DrawM(ICanvas* canvas) {
  RD_TRY
  if (backImage_ != 0 && canvas != nullptr) {
    canvas->DrawImage(0, 0, backImage_, 0);
    canvas->SpriteFlush();
  }
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("AudioSet::DrawM")
}

// The music and effects boxes mean "sound on", the opposite of the stored mute flags: m_bBGMMute
// true shows an unchecked box. The all-mute and minimised-mute boxes show their flags directly.
// The handlers must invert the same two.
void AudioSet::ShowValues(const GameAudioSetting& values) {
  const struct {
    const char* name;
    bool checked;
  } boxes[4] = {{"Check_AllMute", values.m_bAllMute},
                {"Check_BGMMute", !values.m_bBGMMute},
                {"Check_SEMute", !values.m_bSEMute},
                {"Check_MiniMute", values.m_bMiniMute}};
  for (const auto& b : boxes)
    if (RDWnd2DCheckCL* box = AudioCheck(this, b.name))
      box->SetCheckM(b.checked ? 1 : 0);
  if (RDWnd2DScrollBarVCL* bar = AudioSlider(this, "RangeBGMVol"))
    bar->SetPos(values.m_nBGMVol);
  if (RDWnd2DScrollBarVCL* bar = AudioSlider(this, "RangeSEVol"))
    bar->SetPos(values.m_nSEVol);
}

// Puts the stored values back into both the sound manager and the controls. It leaves working_
// alone, so a caller that keeps the window open must update that copy itself, as OnReset does.
// With nothing stored, sound and controls stay as they are.
void AudioSet::RestoreStored() {
  RD_TRY
  const GameAudioSetting* stored = CGameSettingMgr::Instance()->GetAudioSetting();
  if (stored == nullptr)
    return;
  ApplyAudioValues(*stored);
  ShowValues(*stored);
  RD_CATCH("AudioSet::RestoreStored")
}

// Events from any other sender are ignored. The master mute goes through SetMute, while the
// separate music and effects mutes take effect through ApplyVolumes.
void AudioSet::OnAllMute(EventDataD event) {
  RDWnd2DCheckCL* box = AudioCheck(this, "Check_AllMute");
  if (box == nullptr || event.sender != box)
    return;
  kept_ = false;
  working_.m_bAllMute = box->GetCheckM();
  CSoundManagerCL* sound = CSoundManagerCL::Instance();
  sound->m_bAllMute = working_.m_bAllMute;
  sound->SetMute(working_.m_bAllMute, false, false);
}

void AudioSet::OnBGMMute(EventDataD event) {
  RDWnd2DCheckCL* box = AudioCheck(this, "Check_BGMMute");
  if (box == nullptr || event.sender != box)
    return;
  kept_ = false;
  // A checked box means music on, so the flag is the inverse: checking the box stores false.
  working_.m_bBGMMute = !box->GetCheckM();
  CSoundManagerCL* sound = CSoundManagerCL::Instance();
  sound->m_bBGMMute = working_.m_bBGMMute;
  sound->ApplyVolumes();
}

void AudioSet::OnSEMute(EventDataD event) {
  RDWnd2DCheckCL* box = AudioCheck(this, "Check_SEMute");
  if (box == nullptr || event.sender != box)
    return;
  kept_ = false;
  // Inverted like the music box: unchecking it stores true and mutes the effects.
  working_.m_bSEMute = !box->GetCheckM();
  CSoundManagerCL* sound = CSoundManagerCL::Instance();
  sound->m_bSEMute = working_.m_bSEMute;
  sound->ApplyVolumes();
}

void AudioSet::OnMiniMute(EventDataD event) {
  RDWnd2DCheckCL* box = AudioCheck(this, "Check_MiniMute");
  if (box == nullptr || event.sender != box)
    return;
  kept_ = false;
  working_.m_bMiniMute = box->GetCheckM();
  // Only the flag is set, with no call to apply it, unlike the other mute handlers.
  CSoundManagerCL::Instance()->m_bMiniMute = working_.m_bMiniMute;
}

// The event's p1 is the slider position within 0 to 100. It is kept as a whole percentage in
// working_ and passed on as a fraction, so 30 plays at 0.3.
void AudioSet::OnBGMVolume(EventDataD event) {
  kept_ = false;
  working_.m_nBGMVol = event.p1;
  CSoundManagerCL* sound = CSoundManagerCL::Instance();
  sound->m_fBGMVol = AudioLevel(event.p1);
  sound->ApplyVolumes();
}

// One slider drives both the effects and the interface volume, matching what ApplyAudioValues does
// with stored values.
void AudioSet::OnSEVolume(EventDataD event) {
  kept_ = false;
  working_.m_nSEVol = event.p1;
  CSoundManagerCL* sound = CSoundManagerCL::Instance();
  sound->m_fSEVol = AudioLevel(event.p1);
  sound->m_fUIVol = AudioLevel(event.p1);
  sound->ApplyVolumes();
}

// A press released outside the button does nothing. The new values are already playing, so OK only
// has to store them and mark them as kept.
void AudioSet::OnOK(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  // Not written: the window stays with the values the player chose.
  if (!SettingSaveNotice::Check(CGameSettingMgr::Instance()->SaveAudioSetting(&working_), "GameAudioSetting.xml"))
    return;
  kept_ = true;
  CloseM();
}

void AudioSet::OnCancle(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  RestoreStored();
  // The stored values are already back, so this keeps the destructor from restoring them a second
  // time.
  kept_ = true;
  CloseM();
}

// Stores the defaults at once, without waiting for OK, and leaves the window open. A Cancel
// afterwards therefore returns to what the store holds now, not to the values from before the
// reset.
void AudioSet::OnReset(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  const GameAudioSetting defaults;
  CGameSettingMgr* store = CGameSettingMgr::Instance();
  SettingSaveNotice::Check(store->SaveAudioSetting(&defaults), "GameAudioSetting.xml");
  // The working copy follows, so an OK after the reset keeps the defaults.
  CopyAudioValues(working_, defaults);
  // Reads back from the store, so this must come after the save for the defaults to be heard and
  // shown.
  RestoreStored();
  // Nothing is pending right after a reset; the next change clears the flag again, so closing with
  // ESC then restores the stored values.
  kept_ = true;
}
