#pragma once
// The button bar at the right edge of the simple layout. A panel of the
// heads-up display, made by GameMainInterface with itself as parent, from
// the layout "LittleGameMainBar": the main bar's window, request and
// display buttons without gauges or leave buttons, each running the main
// bar's rule on this bar's own buttons. A 200 ms timer makes the team,
// trade and mail buttons shine while requests wait. Its "ShowPlayer" flips
// the main bar's toggle (its own button keeps its layout images).
//
// Image-backed: SetImageID takes an image the canvas has (and its size),
// any other id becomes 0; DrawM draws it under the children. Every button
// is optional. A missing layout throws from the constructor (int 0). Game
// thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DButtonCL;

class LittleGameMainBar : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kShineInterval = 200;

  LittleGameMainBar(const std::string& name, RDWnd2DBaseCL* parent);
  ~LittleGameMainBar() override;

  void SetImageID(uint32_t id) override;
  uint32_t GetImageID() const { return imageId_; }
  bool DrawM(ICanvas* canvas) override;

  void Trade_OnLButtonUp(EventDataD event);
  void MakeTeam_OnLButtonUp(EventDataD event);
  void Mail_OnLButtonUp(EventDataD event);
  void Contact_OnLButtonUp(EventDataD event);
  void ShowPlayer_OnLButtonUp(EventDataD event);
  // The window toggles and the ride button: the main bar's handlers.
  void Role_OnLButtonUp(EventDataD event);
  void Pakage_OnLButtonUp(EventDataD event);
  void Family_OnLButtonUp(EventDataD event);
  void Setting_OnLButtonUp(EventDataD event);
  void Skill_OnLButtonUp(EventDataD event);
  void Task_OnLButtonUp(EventDataD event);
  void RideHorse_OnLButtonUp(EventDataD event);
  void Shop_OnLButtonUp(EventDataD event);

private:
  RDWnd2DBaseCL* Child(const char* name);
  void Bind(const char* name, void (LittleGameMainBar::*handler)(EventDataD));
  void OnShineTimer();

  uint32_t imageId_ = 0;
  RDWnd2DButtonCL* tradeButton_ = nullptr;
  RDWnd2DButtonCL* teamButton_ = nullptr;
  RDWnd2DButtonCL* mailButton_ = nullptr;
};
