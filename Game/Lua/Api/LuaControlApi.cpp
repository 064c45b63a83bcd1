// The control family of the Lua interface: buttons, one-line edits, static
// texts and image controls. Each method acts on the current window when it
// is of the control's class (the image id setters on any window: the class
// decides what an id means) and refuses any other window without a log line.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DStaticCL.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/Api/LuaCurrentWindow.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptApi.h"

using luawnd::OnCurrent;

// Asks only for the window base class, so the id is passed to whatever window is current. The
// signed argument is reread as unsigned with the same bits: -1 arrives as 4294967295.
bool CLuaScriptLib::Lua_ButtonSetImageID(int imageId) {
  return OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_ButtonSetImageID", [&](RDWndBaseCL* wnd) {
    wnd->SetImageID(static_cast<uint32_t>(imageId));
    return true;
  });
}

bool CLuaScriptLib::Lua_ButtonGetIsActivePageBtn() {
  return OnCurrent<RDWnd2DButtonCL>("CLuaScriptLib::Lua_ButtonGetIsActivePageBtn", [&](RDWnd2DButtonCL* wnd) {
    // Handed over as a boolean, so a script can test it directly, unlike the 1 or 0 of
    // Lua_EditGetBNumber.
    LuaHelp::SetLuaRetBool(wnd->GetIsActivePageBtn());
    return true;
  });
}

bool CLuaScriptLib::Lua_ButtonSetIsActivePageBtn(bool on) {
  return OnCurrent<RDWnd2DButtonCL>("CLuaScriptLib::Lua_ButtonSetIsActivePageBtn", [&](RDWnd2DButtonCL* wnd) {
    wnd->SetIsActivePageBtn(on);
    return true;
  });
}

// Scripts that start a shine go on whatever happened to it: a failure is
// logged and answered true.
bool CLuaScriptLib::Lua_ButtonSetShine(bool on) {
  // Stays false when the current window is no button, because the function below is then not run.
  // It is captured by reference, which works since it is read only after OnCurrent has come back.
  bool reached = false;
  // The result of OnCurrent is dropped on purpose: it would also report a failed shine, and that
  // must not reach the script as false.
  OnCurrent<RDWnd2DButtonCL>("CLuaScriptLib::Lua_ButtonSetShine", [&](RDWnd2DButtonCL* wnd) {
    // Set before SetShine and not after it, so that a failure inside the call still counts as
    // reached. Moving it below would turn that answer into false.
    reached = true;
    wnd->SetShine(on ? 1 : 0);
    return true;
  });
  return reached;
}

// Asks for RDWnd2DBaseCL and not for the edit class, so despite its name this is not limited to
// edits as the other edit methods are.
bool CLuaScriptLib::Lua_EditSetTextColor(unsigned int colour) {
  return OnCurrent<RDWnd2DBaseCL>("CLuaScriptLib::Lua_EditSetTextColor", [&](RDWnd2DBaseCL* wnd) {
    wnd->SetTextColor(colour);
    return true;
  });
}

bool CLuaScriptLib::Lua_EditGetBNumber() {
  return OnCurrent<RDWnd2DEditCL>("CLuaScriptLib::Lua_EditGetBNumber", [&](RDWnd2DEditCL* wnd) {
    // Any non-zero setting is brought down to 1. The script gets a number, and in Lua the number 0
    // counts as true, so it has to compare the result with 0 instead of testing it directly.
    LuaHelp::SetLuaRetNumber(wnd->GetBNumber() != 0 ? 1 : 0);
    return true;
  });
}

bool CLuaScriptLib::Lua_EditSetBNumber(bool on) {
  return OnCurrent<RDWnd2DEditCL>("CLuaScriptLib::Lua_EditSetBNumber", [&](RDWnd2DEditCL* wnd) {
    wnd->SetBNumber(on ? 1 : 0);
    return true;
  });
}

// The text goes to the script through LuaHelp. The bool result only says that the current window
// was an edit, so an empty edit still answers true.
bool CLuaScriptLib::Lua_EditGetTextM() {
  return OnCurrent<RDWnd2DEditCL>("CLuaScriptLib::Lua_EditGetTextM", [&](RDWnd2DEditCL* wnd) {
    LuaHelp::SetLuaRetText(wnd->GetTextM());
    return true;
  });
}

bool CLuaScriptLib::Lua_EditSetTextM(const std::string& text) {
  return OnCurrent<RDWnd2DEditCL>("CLuaScriptLib::Lua_EditSetTextM", [&](RDWnd2DEditCL* wnd) {
    wnd->SetTextM(text);
    return true;
  });
}

bool CLuaScriptLib::Lua_EditGetInt() {
  return OnCurrent<RDWnd2DEditCL>("CLuaScriptLib::Lua_EditGetInt", [&](RDWnd2DEditCL* wnd) {
    LuaHelp::SetLuaRetNumber(wnd->GetInt());
    return true;
  });
}

// Takes the number as it is, negative ones included; any limit on what the edit can show is left
// to the control.
bool CLuaScriptLib::Lua_EditSetInt(int value) {
  return OnCurrent<RDWnd2DEditCL>("CLuaScriptLib::Lua_EditSetInt", [&](RDWnd2DEditCL* wnd) {
    wnd->SetInt(value);
    return true;
  });
}

bool CLuaScriptLib::Lua_EditSetIsPassWord(bool on) {
  return OnCurrent<RDWnd2DEditCL>("CLuaScriptLib::Lua_EditSetIsPassWord", [&](RDWnd2DEditCL* wnd) {
    wnd->SetIsPassWord(on);
    return true;
  });
}

bool CLuaScriptLib::Lua_EditGetMaxCharNum() {
  return OnCurrent<RDWnd2DEditCL>("CLuaScriptLib::Lua_EditGetMaxCharNum", [&](RDWnd2DEditCL* wnd) {
    LuaHelp::SetLuaRetNumber(wnd->GetMaxCharNum());
    return true;
  });
}

bool CLuaScriptLib::Lua_EditSetMaxCharNum(int count) {
  // The count is passed on unchecked, so zero and negative values reach the control as well.
  return OnCurrent<RDWnd2DEditCL>("CLuaScriptLib::Lua_EditSetMaxCharNum", [&](RDWnd2DEditCL* wnd) {
    wnd->SetMaxCharNum(count);
    return true;
  });
}

bool CLuaScriptLib::Lua_EditSetCanEdit(bool on) {
  return OnCurrent<RDWnd2DEditCL>("CLuaScriptLib::Lua_EditSetCanEdit", [&](RDWnd2DEditCL* wnd) {
    // The control's setter takes a number here, so the script's boolean becomes exactly 1 or 0, as
    // in Lua_EditSetBNumber; the password switch above takes the boolean itself.
    wnd->SetCanEdit(on ? 1 : 0);
    return true;
  });
}

bool CLuaScriptLib::Lua_StaticSetText(const std::string& text) {
  return OnCurrent<RDWnd2DStaticCL>("CLuaScriptLib::Lua_StaticSetText", [&](RDWnd2DStaticCL* wnd) {
    wnd->SetText(text);
    return true;
  });
}

// Reading the id needs an image control, while Lua_ImageSetImageID accepts any window. A script
// can therefore set an id on a window from which this method refuses to read it.
bool CLuaScriptLib::Lua_ImageGetImageID() {
  return OnCurrent<RDWnd2DImageCL>("CLuaScriptLib::Lua_ImageGetImageID", [&](RDWnd2DImageCL* wnd) {
    LuaHelp::SetLuaRetNumber(wnd->GetImageID());
    return true;
  });
}

bool CLuaScriptLib::Lua_ImageSetImageID(unsigned int imageId) {
  // Does the same as Lua_ButtonSetImageID except for the argument's type: the id is already
  // unsigned here and needs no cast.
  return OnCurrent<RDWndBaseCL>("CLuaScriptLib::Lua_ImageSetImageID", [&](RDWndBaseCL* wnd) {
    wnd->SetImageID(imageId);
    return true;
  });
}

// Replaces the whole colour, and its top byte is the alpha. A script passing 0x00336699 thus also
// sets the alpha to 0; to keep the present alpha it has to put it into the top byte itself.
bool CLuaScriptLib::Lua_ImageSetColor(unsigned int colour) {
  return OnCurrent<RDWnd2DImageCL>("CLuaScriptLib::Lua_ImageSetColor", [&](RDWnd2DImageCL* wnd) {
    wnd->SetColor(colour);
    return true;
  });
}

bool CLuaScriptLib::Lua_ImageGetColor() {
  return OnCurrent<RDWnd2DImageCL>("CLuaScriptLib::Lua_ImageGetColor", [&](RDWnd2DImageCL* wnd) {
    LuaHelp::SetLuaRetNumber(wnd->GetColor());
    return true;
  });
}

// Only the low 8 bits of the alpha count; red, green and blue stay.
bool CLuaScriptLib::Lua_ImageSetAlpha(unsigned int alpha) {
  return OnCurrent<RDWnd2DImageCL>("CLuaScriptLib::Lua_ImageSetAlpha", [&](RDWnd2DImageCL* wnd) {
    // The alpha goes into bits 24 to 31 and the other 24 bits are taken from the present colour.
    // With colour 0xFF336699, an alpha of 128 gives 0x80336699. Larger numbers wrap instead of
    // stopping at 255: 256 gives alpha 0 and 384 gives 128.
    wnd->SetColor(((alpha & 0xFFu) << 24) | (wnd->GetColor() & 0x00FFFFFFu));
    return true;
  });
}

bool CLuaScriptLib::Lua_ImageGetAlpha() {
  return OnCurrent<RDWnd2DImageCL>("CLuaScriptLib::Lua_ImageGetAlpha", [&](RDWnd2DImageCL* wnd) {
    // Moves the top byte down, the reverse of the shift in Lua_ImageSetAlpha, so the script works
    // with the alpha alone and not with the packed colour.
    LuaHelp::SetLuaRetNumber(wnd->GetColor() >> 24);
    return true;
  });
}

bool CLuaScriptLib::Lua_ImageSetFitSize(bool on) {
  return OnCurrent<RDWnd2DImageCL>("CLuaScriptLib::Lua_ImageSetFitSize", [&](RDWnd2DImageCL* wnd) {
    wnd->SetFitSize(on ? 1 : 0);
    return true;
  });
}

bool CLuaScriptLib::Lua_ImageSetParam(int value) {
  return OnCurrent<RDWnd2DImageCL>("CLuaScriptLib::Lua_ImageSetParam", [&](RDWnd2DImageCL* wnd) {
    wnd->SetParam(value);
    return true;
  });
}

// The mode is passed through as a bare number; which values mean something is decided by the image
// control, not here.
bool CLuaScriptLib::Lua_ImageSetCheckPoint(int hitMode) {
  return OnCurrent<RDWnd2DImageCL>("CLuaScriptLib::Lua_ImageSetCheckPoint", [&](RDWnd2DImageCL* wnd) {
    wnd->SetCheckPoint(hitMode);
    return true;
  });
}

bool CLuaScriptLib::Lua_ImageSetAroundImage(unsigned int topLeft, unsigned int topRight, unsigned int bottomLeft,
                                            unsigned int bottomRight, unsigned int centre, unsigned int top,
                                            unsigned int bottom, unsigned int left, unsigned int right) {
  return OnCurrent<RDWnd2DImageCL>("CLuaScriptLib::Lua_ImageSetAroundImage", [&](RDWnd2DImageCL* wnd) {
    // The order is the four corners, the centre, then the edges top, bottom, left and right. All
    // nine are plain unsigned numbers, so the compiler does not notice a swapped pair; keep this
    // order the same as in the parameter list above.
    wnd->SetAroundImage(topLeft, topRight, bottomLeft, bottomRight, centre, top, bottom, left, right);
    return true;
  });
}

bool CLuaScriptLib::Lua_ImageSetAnimateEnable(bool on, unsigned int interval) {
  return OnCurrent<RDWnd2DImageCL>("CLuaScriptLib::Lua_ImageSetAnimateEnable", [&](RDWnd2DImageCL* wnd) {
    // The interval is passed on even when the animation is switched off, so a script has to give
    // both arguments in either case.
    wnd->SetAnimateEnable(on, interval);
    return true;
  });
}

// The list InstallLuaInterface binds for this family. It has to agree with the catalogue, entry
// for entry and in its order, because a list that matches no family there stops the program at
// start-up.
std::span<const Script::LuaMethod> LuaControlMethods() {
  // Built once and kept for the program's life, as the span returned below refers to this array
  // and holds no copy. Each entry pairs a method with the name scripts use, so the two must be
  // changed together.
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_ButtonSetImageID>("Lua_ButtonSetImageID"),
      Script::Def<&CLuaScriptLib::Lua_ButtonGetIsActivePageBtn>("Lua_ButtonGetIsActivePageBtn"),
      Script::Def<&CLuaScriptLib::Lua_ButtonSetIsActivePageBtn>("Lua_ButtonSetIsActivePageBtn"),
      Script::Def<&CLuaScriptLib::Lua_ButtonSetShine>("Lua_ButtonSetShine"),
      Script::Def<&CLuaScriptLib::Lua_EditSetTextColor>("Lua_EditSetTextColor"),
      Script::Def<&CLuaScriptLib::Lua_EditGetBNumber>("Lua_EditGetBNumber"),
      Script::Def<&CLuaScriptLib::Lua_EditSetBNumber>("Lua_EditSetBNumber"),
      Script::Def<&CLuaScriptLib::Lua_EditGetTextM>("Lua_EditGetTextM"),
      Script::Def<&CLuaScriptLib::Lua_EditSetTextM>("Lua_EditSetTextM"),
      Script::Def<&CLuaScriptLib::Lua_EditGetInt>("Lua_EditGetInt"),
      Script::Def<&CLuaScriptLib::Lua_EditSetInt>("Lua_EditSetInt"),
      Script::Def<&CLuaScriptLib::Lua_EditSetIsPassWord>("Lua_EditSetIsPassWord"),
      Script::Def<&CLuaScriptLib::Lua_EditGetMaxCharNum>("Lua_EditGetMaxCharNum"),
      Script::Def<&CLuaScriptLib::Lua_EditSetMaxCharNum>("Lua_EditSetMaxCharNum"),
      Script::Def<&CLuaScriptLib::Lua_EditSetCanEdit>("Lua_EditSetCanEdit"),
      Script::Def<&CLuaScriptLib::Lua_StaticSetText>("Lua_StaticSetText"),
      Script::Def<&CLuaScriptLib::Lua_ImageGetImageID>("Lua_ImageGetImageID"),
      Script::Def<&CLuaScriptLib::Lua_ImageSetImageID>("Lua_ImageSetImageID"),
      Script::Def<&CLuaScriptLib::Lua_ImageSetColor>("Lua_ImageSetColor"),
      Script::Def<&CLuaScriptLib::Lua_ImageGetColor>("Lua_ImageGetColor"),
      Script::Def<&CLuaScriptLib::Lua_ImageSetAlpha>("Lua_ImageSetAlpha"),
      Script::Def<&CLuaScriptLib::Lua_ImageGetAlpha>("Lua_ImageGetAlpha"),
      Script::Def<&CLuaScriptLib::Lua_ImageSetFitSize>("Lua_ImageSetFitSize"),
      Script::Def<&CLuaScriptLib::Lua_ImageSetParam>("Lua_ImageSetParam"),
      Script::Def<&CLuaScriptLib::Lua_ImageSetCheckPoint>("Lua_ImageSetCheckPoint"),
      Script::Def<&CLuaScriptLib::Lua_ImageSetAroundImage>("Lua_ImageSetAroundImage"),
      Script::Def<&CLuaScriptLib::Lua_ImageSetAnimateEnable>("Lua_ImageSetAnimateEnable"),
  };
  return kMethods;
}
