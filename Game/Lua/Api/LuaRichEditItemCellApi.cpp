// The rich edit and item cell family of the Lua interface. Rich edit methods
// act on a current window that is a rich edit, item cell methods on one that
// is the toolkit's item slot (the game's cell derives from it); another
// window is refused without a log line. A cell's record is named to scripts
// by its slot record number (ItemGUIDataCL), 0 when it shows none.
#include <algorithm>
#include <cstdint>
#include <string>

#include "GUI/src/EditTextSupport.h"
#include "GUI/src/RDWnd2DItemCtrl.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/Api/LuaCurrentWindow.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptApi.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/RoleWindowSeam.h"

using luawnd::OnCurrent;

namespace {

// The number scripts know the cell's record by. The dynamic_cast gives null both for a cell
// without GUI data and for GUI data of another class, so either case comes out as 0.
uint32_t CellRecordHandle(const RDWnd2DItemCtrl& cell) {
  const auto* record = dynamic_cast<const ItemGUIDataCL*>(cell.GetGUIData());
  return record ? record->GetHandle() : 0;
}

} // namespace

// The pattern of the whole family: OnCurrent finds the current window and runs the lambda only
// when it is of the named class, so the lambda needs no null or type check of its own. What the
// lambda returns is the method's answer to the script.
bool CLuaScriptLib::Lua_RichEditSetEnable(bool on) {
  return OnCurrent<RDWnd2DRichEditCL>("CLuaScriptLib::Lua_RichEditSetEnable", [&](RDWnd2DRichEditCL* edit) {
    edit->SetEnable(on);
    return true;
  });
}

bool CLuaScriptLib::Lua_RichEditClear() {
  return OnCurrent<RDWnd2DRichEditCL>("CLuaScriptLib::Lua_RichEditClear", [&](RDWnd2DRichEditCL* edit) {
    edit->Clear();
    return true;
  });
}

bool CLuaScriptLib::Lua_RichEditAppendString(const std::string& text) {
  return OnCurrent<RDWnd2DRichEditCL>("CLuaScriptLib::Lua_RichEditAppendString", [&](RDWnd2DRichEditCL* edit) {
    // Handed over as a C string, so text after an embedded zero byte does not arrive.
    edit->AppendString(text.c_str());
    edit->Invalidate();
    return true;
  });
}

// The clicked item counts only while the mouse still selects it.
bool CLuaScriptLib::Lua_RichEditGetSelectClickString() {
  return OnCurrent<RDWnd2DRichEditCL>("CLuaScriptLib::Lua_RichEditGetSelectClickString", [&](RDWnd2DRichEditCL* edit) {
    // Both refusals, no clicked item and one no longer selected, leave LuaRet as it was. A script
    // has to test the answer before it reads LuaRet, or it may take an earlier call's value for
    // the clicked text.
    const RDWnd2DRichEditCL::RenderItem* item = edit->GetClickItem();
    if (!item || !item->isSelected)
      return false;
    std::string text;
    item->GetText(text);
    LuaHelp::SetLuaRetText(text);
    return true;
  });
}

// The link's own outcome is not passed on.
bool CLuaScriptLib::Lua_RichEditLinkControl() {
  return OnCurrent<RDWnd2DRichEditCL>("CLuaScriptLib::Lua_RichEditLinkControl", [&](RDWnd2DRichEditCL* edit) {
    // Only the edit is passed, with null as the second argument. The true below says that a rich
    // edit was there to take the click, not that a link was opened.
    Seams::RoleWindows().HyperLinkHelper_OnLinkClick(edit, nullptr);
    return true;
  });
}

// True means that a rich edit received the name; nothing here reports whether the name stands for
// a known font.
bool CLuaScriptLib::Lua_RichEditSetCurFont(const std::string& font) {
  return OnCurrent<RDWnd2DRichEditCL>("CLuaScriptLib::Lua_RichEditSetCurFont", [&](RDWnd2DRichEditCL* edit) {
    edit->SetCurFont(font);
    return true;
  });
}

// Top and left, then height and width; the far edges saturate.
bool CLuaScriptLib::Lua_RichEditSetContentRect(int top, int left, int height, int width) {
  return OnCurrent<RDWnd2DRichEditCL>("CLuaScriptLib::Lua_RichEditSetContentRect", [&](RDWnd2DRichEditCL* edit) {
    edit->Invalidate();
    // The edit takes edges while scripts give extents: top 10 with height 50 makes the bottom 60.
    // The sums are made in 64 bits because two large ints could overflow: 2147483647 + 1 is held
    // as 2147483648 and then brought back to 2147483647.
    edit->SetContentRect(top, left, SaturateToInt32(int64_t(top) + height), SaturateToInt32(int64_t(left) + width));
    return true;
  });
}

// The count is also the natural end for Lua_RichEditSetTextItemAlpha, whose end is exclusive: 0
// and this count cover every item.
bool CLuaScriptLib::Lua_RichEditGetTextItemCount() {
  return OnCurrent<RDWnd2DRichEditCL>("CLuaScriptLib::Lua_RichEditGetTextItemCount", [&](RDWnd2DRichEditCL* edit) {
    LuaHelp::SetLuaRetNumber(edit->GetTextItemCount());
    return true;
  });
}

// Only the items there are are visited, however wide the range.
bool CLuaScriptLib::Lua_RichEditSetTextItemAlpha(int first, int end, unsigned char alpha) {
  return OnCurrent<RDWnd2DRichEditCL>("CLuaScriptLib::Lua_RichEditSetTextItemAlpha", [&](RDWnd2DRichEditCL* edit) {
    // The range is first up to but not including end, clipped to the items on both sides. With 5
    // items, first -2 and end 100 visit items 0 to 4. An empty or reversed range visits nothing
    // and still answers true.
    const int32_t last = std::min(end, edit->GetTextItemCount());
    for (int32_t n = std::max(first, 0); n < last; ++n) {
      const RDWnd2DRichEditCL::RenderItem* item = edit->GetItem(n);
      // Images keep their look, since only a text colour is changed here; a missing item is passed
      // over without ending the loop.
      if (!item || item->GetType() == RDWnd2DRichEditCL::RenderItem::kImage)
        continue;
      // Replaces the top byte and keeps the lower 24 bits: alpha 0x80 on 0xFF112233 gives
      // 0x80112233. The cast comes before the shift because an unsigned char would be promoted to
      // int, where 0x80 shifted by 24 no longer fits.
      edit->SetTextItemColor(n, (uint32_t(alpha) << 24) | (edit->GetTextItemColor(n) & 0x00FFFFFFu));
    }
    return true;
  });
}

// The number goes on unmasked, top byte included, unlike the alpha method above, which merges its
// byte into the item's existing colour.
bool CLuaScriptLib::Lua_RichEditSetDefaultTextColor(unsigned int colour) {
  return OnCurrent<RDWnd2DRichEditCL>("CLuaScriptLib::Lua_RichEditSetDefaultTextColor", [&](RDWnd2DRichEditCL* edit) {
    edit->SetDefaultTextColor(colour);
    return true;
  });
}

bool CLuaScriptLib::Lua_RDItemCtrlSetItemDataAutoManager(bool on) {
  return OnCurrent<RDWnd2DItemCtrl>("CLuaScriptLib::Lua_RDItemCtrlSetItemDataAutoManager", [&](RDWnd2DItemCtrl* cell) {
    // The seam call gives back nothing that is looked at, so true says only that the current
    // window was an item slot.
    Seams::ItemWindows().RDItemCtrlCL_SetItemDataAutoManager(cell, on);
    return true;
  });
}

bool CLuaScriptLib::Lua_RDItemCtrlSetRBtnUse(bool on) {
  return OnCurrent<RDWnd2DItemCtrl>("CLuaScriptLib::Lua_RDItemCtrlSetRBtnUse", [&](RDWnd2DItemCtrl* cell) {
    cell->SetRBtnUse(on ? 1 : 0);
    return true;
  });
}

// A cell without a record still answers true, with 0 in LuaRet. Scripts tell an empty cell by the
// number here, but by the answer false in the two property methods below.
bool CLuaScriptLib::Lua_RDItemCtrlGetGUIData() {
  return OnCurrent<RDWnd2DItemCtrl>("CLuaScriptLib::Lua_RDItemCtrlGetGUIData", [&](RDWnd2DItemCtrl* cell) {
    LuaHelp::SetLuaRetHandle(CellRecordHandle(*cell));
    return true;
  });
}

bool CLuaScriptLib::Lua_RDItemCtrlGetGUIDataPropByType(int type) {
  return OnCurrent<RDWnd2DItemCtrl>("CLuaScriptLib::Lua_RDItemCtrlGetGUIDataPropByType", [&](RDWnd2DItemCtrl* cell) {
    const uint32_t handle = CellRecordHandle(*cell);
    // The cell is turned into its record number and the item data method of the same interface
    // does the reading, LuaRet included. The && stops at 0, so that method is not called for a
    // cell without a record.
    return handle != 0 && Lua_GetItemGUIDataPropByType(handle, type);
  });
}

// The same route as the getter: the cell only supplies the record number, and the item data method
// does the write and decides the answer. Just the property type is passed along.
bool CLuaScriptLib::Lua_RDItemCtrlSetGUIDataPropByType(int type) {
  return OnCurrent<RDWnd2DItemCtrl>("CLuaScriptLib::Lua_RDItemCtrlSetGUIDataPropByType", [&](RDWnd2DItemCtrl* cell) {
    const uint32_t handle = CellRecordHandle(*cell);
    return handle != 0 && Lua_SetItemGUIDataPropByType(handle, type);
  });
}

// Pairs each script name with its method. The array is static because the span only points at it
// and has to stay valid after the return. A new method of this family needs an entry here as well
// as its definition.
std::span<const Script::LuaMethod> LuaRichEditItemCellMethods() {
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_RichEditSetEnable>("Lua_RichEditSetEnable"),
      Script::Def<&CLuaScriptLib::Lua_RichEditClear>("Lua_RichEditClear"),
      Script::Def<&CLuaScriptLib::Lua_RichEditAppendString>("Lua_RichEditAppendString"),
      Script::Def<&CLuaScriptLib::Lua_RichEditGetSelectClickString>("Lua_RichEditGetSelectClickString"),
      Script::Def<&CLuaScriptLib::Lua_RichEditLinkControl>("Lua_RichEditLinkControl"),
      Script::Def<&CLuaScriptLib::Lua_RichEditSetCurFont>("Lua_RichEditSetCurFont"),
      Script::Def<&CLuaScriptLib::Lua_RichEditSetContentRect>("Lua_RichEditSetContentRect"),
      Script::Def<&CLuaScriptLib::Lua_RichEditGetTextItemCount>("Lua_RichEditGetTextItemCount"),
      Script::Def<&CLuaScriptLib::Lua_RichEditSetTextItemAlpha>("Lua_RichEditSetTextItemAlpha"),
      Script::Def<&CLuaScriptLib::Lua_RichEditSetDefaultTextColor>("Lua_RichEditSetDefaultTextColor"),
      Script::Def<&CLuaScriptLib::Lua_RDItemCtrlSetItemDataAutoManager>("Lua_RDItemCtrlSetItemDataAutoManager"),
      Script::Def<&CLuaScriptLib::Lua_RDItemCtrlSetRBtnUse>("Lua_RDItemCtrlSetRBtnUse"),
      Script::Def<&CLuaScriptLib::Lua_RDItemCtrlGetGUIData>("Lua_RDItemCtrlGetGUIData"),
      Script::Def<&CLuaScriptLib::Lua_RDItemCtrlGetGUIDataPropByType>("Lua_RDItemCtrlGetGUIDataPropByType"),
      Script::Def<&CLuaScriptLib::Lua_RDItemCtrlSetGUIDataPropByType>("Lua_RDItemCtrlSetGUIDataPropByType"),
  };
  return kMethods;
}
