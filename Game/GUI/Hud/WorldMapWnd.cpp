/*
 * Shows the world map as a window with one button for each row of the icon table, and turns a
 * click on a button into a request to the big map. The constructor keeps no pointer to a row: each
 * button carries the row's id as its parameter, and the click handler finds the row again from
 * that id. The button draws its own label, one wide character below another, on top of what the
 * base button draws. The form manager opens and closes both windows, and is told when this one is
 * destroyed.
 */
#include "Game/GUI/Hud/WorldMapWnd.h"

#include <cstring>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/Seams/BigMapRequest.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/WorldPlaceRecords.h"

namespace {

constexpr uint32_t kWorldMapStyle = 0x100u;
constexpr int32_t kIconArea = 4095;

// The row's text fields are fixed-size and need not end in a NUL.
template <size_t N>
std::string WorldIconText(const char (&field)[N]) {
  // strnlen stops at the first NUL or at N, so a field filled to its last byte gives N characters
  // and nothing past it is read.
  return std::string(field, strnlen(field, N));
}

// Null when there is no table or no row has this id, so a caller must check.
const WorldIconRecord* WorldIconRow(int32_t id) {
  DBTable* icons = CDBManager::Instance()->GetWorldIconTable();
  return icons != nullptr ? icons->FindByKey<WorldIconRecord>(id) : nullptr;
}

} // namespace

WorldIconButton::WorldIconButton(const std::string& name, RDWnd2DBaseCL* parent)
    : RDWnd2DButtonCL(name, parent, 0, 0, 0, kIconArea, kIconArea, 0) {}

bool WorldIconButton::DrawM(ICanvas* canvas) {
  RD_TRY
  const bool drawn = RDWnd2DButtonCL::DrawM(canvas);
  if (canvas == nullptr || label_.empty())
    return drawn;
  // The label's place is worked out from the image's size, so without the image no label is drawn.
  RDSmartPtr<ITexture> image = canvas->GetTexture(GetImageID());
  if (!image)
    return drawn;
  // Kept as a copy before SelectFont, so that the canvas can get its former font back at the end.
  const std::string previous = canvas->GetFontName();
  canvas->SelectFont(kLabelFont);
  IRDFont* font = canvas->GetCurrentFont();
  const int32_t h = font != nullptr ? font->GetHeight() : canvas->GetFontHeight();
  int32_t n = 0;
  // n comes back as the number of wide characters, not bytes, and so is the number of lines.
  const uint16_t* wide =
      canvas->ToWideChars(reinterpret_cast<const uint8_t*>(label_.data()), &n, int32_t(label_.size()));
  // Lines overlap by 3 pixels, so n lines are step * n + 3 high. With h 18, four characters and an
  // image 100 high, step is 15, the column is 63 high and y starts at 18. A column taller than the
  // image gets a negative y and starts above it.
  const int32_t step = h - 3;
  const int32_t x = image->GetWidth() + 2;
  int32_t y = (image->GetHeight() - (step * n + 3)) / 2;
  for (int32_t i = 0; i < n; ++i, y += step) {
    const uint16_t unit[2] = {wide[i], 0};
    canvas->DrawTextWide(unit[0] >= 0x100 ? 2 : 1, 1, x, y, unit, kLabelColour);
  }
  canvas->SelectFont(previous.c_str());
  return drawn;
  RD_CATCH("WorldIconButton::DrawM")
}

WorldMapWnd::WorldMapWnd(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  LoadLayout("WorldMapWnd");
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndMove | Tools::kWndCloseByESC | Tools::kWndDrag, kX, kY, 0, 0);
  SetStyleM(kWorldMapStyle);
  if (DBTable* icons = CDBManager::Instance()->GetWorldIconTable())
    for (size_t i = 0; i < icons->Size(); ++i) {
      const WorldIconRecord* row = icons->RecordAt<WorldIconRecord>(i);
      char buttonName[32];
      // The longest name is 11 letters, 11 characters of number and the NUL, 23 bytes in all, so
      // it fits.
      FormatBounded(buttonName, sizeof buttonName, "WorldMapBtn%d", row->Id);
      auto* icon = new WorldIconButton(buttonName, this);
      icon->SetImageID(uint32_t(row->Icon));
      icon->SetPosM(row->PosX, row->PosY);
      icon->SetLabel(WorldIconText(row->BtnName));
      // OnIcon casts this back to int32_t, so a negative id survives the round trip.
      icon->SetParam(uint32_t(row->Id));
      icon->AddLButtonUpCB(WndEventCB(this, &WorldMapWnd::OnIcon));
    }
  if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("CloseBtn")))
    close->AddLButtonUpCB(WndEventCB(this, &WorldMapWnd::OnClose));
  SetShowEffect(true);
  RD_CATCH("WorldMapWnd::WorldMapWnd")
}

WorldMapWnd::~WorldMapWnd() {
  RD_TRY
  GUIFormManager::GetInstance()->ClearWorldMapWnd();
  RD_CATCH_IN_DESTRUCTOR("WorldMapWnd::~WorldMapWnd")
}

void WorldMapWnd::OnIcon(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  // The table may have been reloaded since the icons were made.
  const WorldIconRecord* row = WorldIconRow(int32_t(event.sender->GetParam()));
  if (row == nullptr)
    return;
  const BigMapRequest request{std::string(), WorldIconText(row->KeyName)};
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // The big map must exist before it can be given the request, so it is opened first and its
  // pointer fetched again afterwards. This window is closed last, when neither the row nor the
  // sender is needed any more.
  if (forms->GetBigMapWindow() == nullptr)
    forms->ShowBigMapWindow();
  Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(forms->GetBigMapWindow(), &request, 0);
  forms->CloseWorldMapWnd();
  RD_CATCH("WorldMapWnd::OnIcon")
}

void WorldMapWnd::OnClose(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseWorldMapWnd();
  RD_CATCH("WorldMapWnd::OnClose")
}
