#pragma once
// The prize wheels the game server runs as forms (layout "TurnMagicBox"):
// eight prizes in the wheel cells "Item1" to "Item8" with a light each
// ("Light1" to "Light8"), the reward cell "Item0", the prize animation
// "BoxMagic", the buttons "ContinueGuess", "NextGuess", "GetItem" and
// "Close", and the drag area "TitleRect".
//
// The form's data text has four lines: the prizes ("key[count]," each, at
// most eight), the taken slots followed by the winning slot ("3,5,7,"),
// whether to spin ("1") and whether to show the prize at once ("1"). A spin
// runs the light around the wheel on a 50 ms timer, slowing down until it
// stops on the winner; then the animation plays, the prize moves into the
// reward cell and, at the animation's end, is claimed. The player answers
// through the form request (3:31, function "main", one value of kind 1
// whose one character's code is the action): 1 continue, 2 next, 3 take
// the prize. A prize still in the reward cell is claimed on close.
//
// Slot numbers outside 1-8 in the second line are ignored; a winner outside
// them means no spin and no prize.
//
// Made by the form manager; each window's place is kept under its own name.
// Game thread only; every method logs "File:%s Function:%s Line:%d" on a
// failure and throws on; a missing layout throws from the constructor.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"

class ICanvas;
class RDWnd2DImageCL;

class TurnMagicBox : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kSlots = 8; // wheel slots 1-8; record 0 is the reward
  static constexpr uint32_t kTakenImage = 1902600021u;
  static constexpr int32_t kTickMs = 50;
  static constexpr uint32_t kLitColour = 0xFFFFFFFFu;
  static constexpr uint32_t kDarkColour = 0x00FFFFFFu;
  static constexpr int32_t kFadeStep = 20;
  static constexpr int32_t kWindowStyle = 256;
  enum Action : uint8_t { kContinue = 1, kNext = 2, kTakeItem = 3 };

  TurnMagicBox(const std::string& name, RDWnd2DBaseCL* parent);
  ~TurnMagicBox() override;

  // Applies a form's data text (see above).
  void SetData(const std::string& text);
  // The steps of a spin of `rounds` rounds to the current winner: the 50 ms
  // ticks to wait before each step, slowing down over the last third.
  void BuildSpinSchedule(int32_t rounds);
  // Lights light p (1-8); p 0 darkens all eight.
  void LightPosition(int32_t p);
  // Claims the reward (action 3); unless forced, only when the reward cell
  // holds a prize.
  void RequestGetItem(bool force);
  void EnableButtons(bool on);

  // The background image (0 none): the window takes its size, or its laid
  // out size when the image is not available.
  void SetImageID(uint32_t id) override;
  bool DrawM(ICanvas* canvas) override;
  void UpDatedataM() override;
  // Only the title area starts a drag.
  bool IsPointCanDragWindowM(const RDPoint& anchor) override;

  void OnTimer();
  void OnClose(EventDataD event);
  void OnContinueGuess(EventDataD event);
  void OnNextGuess(EventDataD event);
  void OnGetItem(EventDataD event);

  // ---- state ----
  const std::string& GetFormName() const { return formName_; }
  ItemGUIDataCL& Record(int32_t i) { return records_[size_t(i)]; }
  int32_t GetWinner() const { return winner_; }
  int32_t GetLitPosition() const { return lit_; }
  const std::vector<int32_t>& GetSchedule() const { return schedule_; }
  size_t GetStep() const { return step_; }
  bool IsSpinning() const { return spin_; }
  bool IsTiming() const { return timing_; }
  uint32_t GetBackgroundImage() const { return background_; }

protected:
  std::string formName_;

private:
  void SendAction(Action action);
  void FillSlot(int32_t slot, const std::string& part);
  void ShowPrize();
  void StopTimer();

  uint32_t background_ = 0;
  RDSize layoutSize_{0, 0};
  // Fixed in place: the item cells and the observer hub keep their
  // addresses.
  std::array<ItemGUIDataCL, kSlots + 1> records_;
  // The lights 1-8 (index 0 unused), null where the layout has none.
  std::array<RDWnd2DImageCL*, kSlots + 1> lights_{};
  int32_t winner_ = 0;
  int32_t lit_ = 0;
  std::vector<int32_t> schedule_;
  size_t step_ = 0;
  bool spin_ = true;
  bool reward_ = true;
  bool timing_ = false;
};

// The sky's treasure wheel.
class GodsMagicBox : public TurnMagicBox {
public:
  static constexpr const char* kFormName = "天机宝箱大转盘";
  explicit GodsMagicBox(const std::string& name);
  ~GodsMagicBox() override;
};

// The lucky wheel.
class LuckyMagicBox : public TurnMagicBox {
public:
  static constexpr const char* kFormName = "幸运转盘";
  explicit LuckyMagicBox(const std::string& name);
  ~LuckyMagicBox() override;
};
