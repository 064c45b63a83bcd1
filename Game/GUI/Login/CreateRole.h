#pragma once
// Role creation: a job out of three, a sex, one of four faces, one of five
// hair styles and one of 28 hair colours (a 7 x 4 palette picture), with a
// live preview (the job and sex's animated figure and effect, the face and
// the tinted hair), the job's description from "JobsDesc.xml", and the
// name, checked against the account words of the prohibited-word filter.
// "Create" sends 1:3; the answer is the login handlers' (1:4).
//
// A palette click outside the 7 x 4 grid, or on a palette picture smaller
// than 7 x 4 pixels, changes nothing.
//
// Made by the form manager on the layout "CreateRole". Game thread only.
#include <array>
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Login/HairPalette.h"

class RDWnd2DImageCL;

class CreateRole : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kPaletteImage = 1900000006;
  static constexpr int32_t kPaletteColumns = kHairPaletteColumns;
  static constexpr int32_t kPaletteRows = kHairPaletteRows;
  static constexpr uint32_t kMaleFace = 1989900000;
  static constexpr uint32_t kFemaleFace = 1989905000;
  static constexpr uint32_t kMaleHair = 1924000000;
  static constexpr uint32_t kFemaleHair = 1924007050;
  static constexpr const char* kBadName = "名字为空或含有非法字符，请重新输入";
  static constexpr const std::array<uint32_t, 28>& kHairColours = kHairPalette;

  explicit CreateRole(const std::string& name);
  ~CreateRole() override;

  void UpDatedataM() override;

  void SelectJob(int32_t job);
  void UpdateRolePreview();
  void CheckActionEnd(bool force);
  void CheckEffectEnd(bool force);
  // Chooses male (1) or female (2).
  void ChooseSex(int32_t sex);
  void StepFace(int32_t delta);
  void StepHairStyle(int32_t delta);
  // The cell of a point in the "HairColor" control over a palette picture
  // of that size; false, changing nothing, outside the grid.
  bool PickHairColor(int32_t x, int32_t y, int32_t paletteWidth, int32_t paletteHeight);
  void Create();

  void OnCreate(EventDataD event);
  void OnBack(EventDataD event);
  void OnMale(EventDataD event);
  void OnFemale(EventDataD event);
  void OnWarrior(EventDataD event);
  void OnMage(EventDataD event);
  void OnTaoist(EventDataD event);
  void OnFaceLeft(EventDataD event);
  void OnFaceRight(EventDataD event);
  void OnHairLeft(EventDataD event);
  void OnHairRight(EventDataD event);
  void OnHairColor(EventDataD event);

  int32_t GetJob() const { return m_Job; }
  int32_t GetSex() const { return m_Sex; }
  int32_t GetFace() const { return m_Face; }
  int32_t GetHairStyle() const { return m_HairStyle; }
  uint8_t GetHairColorIndex() const { return m_HairColorIndex; }
  uint32_t GetHairColor() const { return m_HairColor; }
  bool IsActionPlaying() const { return m_ActionPlaying; }
  bool IsEffectPlaying() const { return m_EffectPlaying; }

private:
  RDWnd2DImageCL* Image(const char* name);
  void ShowFace();
  void ShowHair();

  int32_t m_Job = 1;
  int32_t m_Sex = 1;
  int32_t m_ShownJob = -1;
  int32_t m_ShownSex = -1;
  uint32_t m_FaceImageBase = kMaleFace;
  uint32_t m_HairImageBase = kMaleHair;
  int32_t m_HairStyle = 3;
  int32_t m_Face = 0;
  uint8_t m_HairColorIndex = 0;
  uint32_t m_HairColor = 0;
  bool m_ActionPlaying = false;
  bool m_EffectPlaying = false;
  RDWndBaseCL* m_pJobDesc = nullptr;
};
