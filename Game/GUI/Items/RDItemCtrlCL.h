#pragma once
// The game's item and skill cell: the slot control of every item grid
// (bag, storage, trade, stalls, shops, equipment services, equipment page,
// skill book, skill bar). It shows the bound slot record (ItemGUIDataCL)
// with the Item and Skill tables: background or nine-part frame, the icon
// scaled to the cell (grey through the grey shader, translucent when empty
// or locked, the worn-out pulse), the refine glow, the "锁定" and "售完"
// marks, the stack count, the cool-down sweep, the chosen mark and the
// hover light; an equipment cell in overlay mode shows only the template's
// big icon at its overlay place. Its tooltips are laid out by the scripts
// "tipLayoutFunctionProp" (an item beside the equipped items it is compared
// with) and "tipLayoutFunctionSkill"; scripts reach records by their
// ItemSlot handles, never by address.
//
// The cell holds no item state: the record belongs to the slot store or the
// window, except one made by SetItemDataAutoManager(true), which the cell
// owns and deletes when another is bound, when switched off and with the
// cell. The cool-down sweep ends by itself and clears the record's running
// flag; a record whose cool-down is not running shows no sweep.
//
// Made by the game's bridge for layout elements of control type 13.
// Failures: the catch-all convention ("RDItemCtrlCL::<operation>"). Game
// thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "GUI/src/RDWnd2DItemCtrl.h"

class ICanvas;
class ItemGUIDataCL;

class RDItemCtrlCL : public RDWnd2DItemCtrl {
public:
  static constexpr uint32_t kClosedSlotImage = 1900700001u;
  static constexpr uint32_t kMissingIconImage = 1990199999u;
  static constexpr uint32_t kSweepFirstImage = 1090300000u;
  static constexpr int32_t kSweepFrames = 38;
  static constexpr uint32_t kMarkImage = 1076300000u;
  static constexpr uint32_t kTranslucent = 0x64FFFFFFu;
  static constexpr uint32_t kMarkTextColour = 0xFF17E2ABu;
  static constexpr uint32_t kCountColour = 0xFFFEE24Eu;
  static constexpr uint32_t kWearRed = 0xFF0000u;
  static constexpr uint32_t kWearYellow = 0xFCDC04u;
  static constexpr uint32_t kTipRefreshMs = 1000;
  // Cells lower than this stand their tips above themselves.
  static constexpr int32_t kLowCellHeight = 40;

  RDItemCtrlCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t ignored, int32_t x, int32_t y,
               uint32_t style);
  ~RDItemCtrlCL() override;

  bool DrawM(ICanvas* canvas) override;
  void UpDatedataM() override;
  // Binds the record (null unbinds) and fills the icon from the tables;
  // an owned record bound before is deleted; the tips are dropped.
  void SetItem(ItemGUIData* data) override;
  // Builds the tips by the record's kind, unless the cell shows tips.
  void ShowTip() override;
  void SetFrameImages(uint32_t topLeft, uint32_t top, uint32_t topRight, uint32_t left, uint32_t centre, uint32_t right,
                      uint32_t bottomLeft, uint32_t bottom, uint32_t bottomRight, int32_t extra) override;
  // The nine images (top-left to bottom-right) tiled behind the item.
  void SetBackFrame(const uint32_t ids[9]);
  virtual void BuildItemTip();
  virtual void BuildSkillTip();

  // The glow drawn over the icon (0: none) and its scale.
  void SetRefineEffect(uint32_t imageId, float scale);
  uint32_t GetRefineEffect() const { return refineImage_; }
  float GetRefineScale() const { return refineScale_; }
  // True: the cell makes, binds and owns an empty record; false: an owned
  // record is deleted and nothing is bound.
  void SetItemDataAutoManager(bool own);
  bool OwnsItemData() const { return ownsData_; }
  // The worn-out pulse of the bound item over `imageId` at (x, y): red or
  // yellow by the wear list, its alpha climbing by 5 to 255 and back.
  void DrawWearWarning(ICanvas* canvas, uint32_t imageId, int32_t x, int32_t y);
  int32_t GetWearAlpha() const { return wearAlpha_; }

  // The bound record as the game's record (null when none or another kind).
  ItemGUIDataCL* GetRecord();
  // The cell's number in its window, kept in both the window's parameter
  // (what a click's sender answers) and the image's own, which hides it:
  // whichever a handler reads names this cell, never cell 0.
  void SetCellIndex(int32_t index);

private:
  void DrawIcon(ICanvas* canvas, ItemGUIDataCL& record);
  void DrawRefine(ICanvas* canvas);
  void DrawMarks(ICanvas* canvas, ItemGUIDataCL& record);
  void DrawCoolDown(ICanvas* canvas, ItemGUIDataCL& record);
  void DrawHover(ICanvas* canvas);
  void PlaceTips(size_t first);

  std::unique_ptr<std::array<uint32_t, 10>> frame_;
  bool ownsData_ = false;
  uint32_t refineImage_ = 0;
  float refineScale_ = 1.0f;
  int32_t wearAlpha_ = 0;
  bool wearRising_ = true;
  // The last record cast, so that drawing casts once per binding.
  ItemGUIData* castFrom_ = nullptr;
  ItemGUIDataCL* castTo_ = nullptr;
};
