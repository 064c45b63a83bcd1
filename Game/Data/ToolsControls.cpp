// The helpers that work on controls: role pictures, animations, sibling
// order, rich edits with their scroll bars and the markup filter.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/StringHelpers.h"
#include "GUI/GUIStringParse.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "Game/Data/Tools.h"
#include "data/Table/FieldConversion.h"

namespace Tools {
namespace {

// By job 1 to 3: {male, female}.
struct RoleImages {
  // Each pair is indexed by SexColumn: 0 holds the male picture, 1 the other.
  uint32_t gray[2];
  uint32_t effect[2];
  uint32_t action[2];
  uint32_t actionEx[2];
};
// Rows stand in job order, so the row is job - 1: job 2 with sex 2 gives grey 1900010013 and
// action 1920700000. A further job needs a row here and a wider range in ImagesOf.
constexpr RoleImages kRoleImages[3] = {
    {{1900010010, 1900010011}, {1077000000, 1077100000}, {1920100000, 1920300000}, {1920200000, 1920400000}},
    {{1900010012, 1900010013}, {1077200000, 1077300000}, {1920500000, 1920700000}, {1920600000, 1920800000}},
    {{1900010014, 1900010015}, {1077400000, 1077500000}, {1920900000, 1921100000}, {1921000000, 1921200000}},
};

// Null for a job outside 1 to 3, so job 0 never becomes index -1; callers turn the null into
// picture 0.
const RoleImages* ImagesOf(uint8_t job) { return job >= 1 && job <= 3 ? &kRoleImages[job - 1] : nullptr; }
// Every value but 1 lands in column 1, so the index stays inside the pair.
int SexColumn(uint8_t sex) { return sex == 1 ? 0 : 1; }

// An action picture, or the grey one when the canvas cannot supply it.
uint32_t ActionOrGray(uint32_t id, uint8_t job, uint8_t sex) {
  // Without a canvas the picture counts as unavailable. The grey id given instead is not checked
  // against the canvas.
  ICanvas* canvas = RDGetUICanvas();
  if (canvas != nullptr && canvas->IsImageAvailable(id) != 0)
    return id;
  return GetGrayRoleImageID(job, sex);
}

// Null for a null window or a child that is not an image, which leaves callers a single test.
RDWnd2DImageCL* ChildImage(RDWndBaseCL* wnd, const std::string& child) {
  return wnd != nullptr ? dynamic_cast<RDWnd2DImageCL*>(wnd->TryFindChildM(child)) : nullptr;
}

// Moves the control to `front` or the end of its parent's child list.
void MoveAmongSiblings(RDWndBaseCL* control, bool front) {
  if (control == nullptr || control->GetParentM() == nullptr)
    return;
  // A reference, because the reordering has to happen in the parent's own list.
  std::vector<RDWndBaseCL*>& list = control->GetParentM()->GetChildListM();
  const auto at = std::find(list.begin(), list.end(), control);
  if (at == list.end())
    return;
  // Rotating just the span between the control and the chosen end keeps the order of the siblings:
  // with A B C D, moving C gives C A B D for the front and A B D C for the end.
  if (front)
    std::rotate(list.begin(), at, at + 1);
  else
    std::rotate(at, at + 1, list.end());
}

// substr is cut at the end of the text, so a text shorter than the word simply compares unequal.
bool StartsWithWord(std::string_view text, std::string_view word) { return text.substr(0, word.size()) == word; }

// The element at text[at] (a '#'): its kind and length in bytes, or kind 0
// when the rich edit would read none there. The rules are the rich edit's:
// a tag runs to the next '#' (or the end); plain tags by their raw name,
// coded tags by the name outside "<...>".
int32_t ElementAt(const std::string& text, size_t at, size_t* length) {
  // For "#SELECT#" at 0 the closing '#' is at 7, the length 8 and the name "SELECT". Without a
  // closing '#' the length covers the rest of the text.
  const size_t close = text.find('#', at + 1);
  *length = close == std::string::npos ? text.size() - at : close - at + 1;
  const std::string_view name =
      std::string_view(text).substr(at + 1, (close == std::string::npos ? text.size() : close) - at - 1);
  // The whole name must match here, in either case; the tags below match by prefix and exact case.
  if (EqualsNoCase(name, "SELECT") || EqualsNoCase(name, "SELECTEND"))
    return kLinkSelect;
  if (StartsWithWord(name, "COLOR"))
    return kLinkColour;
  // A numbered image needs the closing '#' and a number other than 0; otherwise the coded tags
  // below are tried.
  if (close != std::string::npos && StartsWithWord(name, "IMAGE") &&
      TextToInt32(std::string(name.substr(5)).c_str()) != 0)
    return kLinkImage;
  GUIStringParse::ControlCode code;
  GUIStringParse::ParseControlCode(text.c_str() + at, code);
  static constexpr std::pair<std::string_view, int32_t> kCoded[] = {
      {"IMAGE", kLinkControlImage}, {"OFFSET", kLinkOffset}, {"LINK", kLinkLink},
      {"ITEMLINK", kLinkItemLink},  {"UILINK", kLinkUiLink}, {"FONTDISTANCE", kLinkFontDistance},
  };
  // None of these words begins with another (ITEMLINK and UILINK only end in LINK), so a prefix
  // match finds at most one.
  for (const auto& [word, kind] : kCoded)
    if (StartsWithWord(code.name, word))
      return kind;
  return 0;
}

} // namespace

// ---- role pictures ----

uint32_t GetGrayRoleImageID(uint8_t job, uint8_t sex) {
  const RoleImages* images = ImagesOf(job);
  return images ? images->gray[SexColumn(sex)] : 0;
}

uint32_t GetRoleEffectImageID(uint8_t job, uint8_t sex) {
  const RoleImages* images = ImagesOf(job);
  return images ? images->effect[SexColumn(sex)] : 0;
}

uint32_t GetActionRoleImageID(uint8_t job, uint8_t sex) {
  RD_TRY
  const RoleImages* images = ImagesOf(job);
  return images ? ActionOrGray(images->action[SexColumn(sex)], job, sex) : 0;
  RD_CATCH("Tools::GetActionRoleImageID")
}

uint32_t GetActionEXRoleImageID(uint8_t job, uint8_t sex) {
  RD_TRY
  const RoleImages* images = ImagesOf(job);
  return images ? ActionOrGray(images->actionEx[SexColumn(sex)], job, sex) : 0;
  RD_CATCH("Tools::GetActionEXRoleImageID")
}

// ---- animations and sibling order ----

bool EnableAnimate(RDWndBaseCL* wnd, const std::string& child, bool show) {
  RD_TRY
  RDWnd2DImageCL* image = ChildImage(wnd, child);
  if (image == nullptr)
    return true;
  // Rewound before the visibility changes, so a shown image begins at frame 0. An image that is
  // hidden already and stays hidden keeps its frame.
  if (show || image->IsVisibleM())
    image->RewindAnimation();
  image->SetVisibleM(show);
  return true;
  RD_CATCH("Tools::EnableAnimate")
}

bool CheckAnimateEnd(RDWndBaseCL* wnd, const std::string& child, bool hide) {
  RD_TRY
  RDWnd2DImageCL* image = ChildImage(wnd, child);
  // A hidden image never counts as ended, so a caller that passes `hide` gets true once per
  // showing.
  if (image == nullptr || !image->IsVisibleM() || !image->IsOnLastFrame())
    return false;
  if (hide)
    EnableAnimate(wnd, child, false);
  return true;
  RD_CATCH("Tools::CheckAnimateEnd")
}

void MoveCtrlToParentBottom(RDWndBaseCL* control) {
  RD_TRY
  MoveAmongSiblings(control, true);
  RD_CATCH("Tools::MoveCtrlToParentBottom")
}

void MoveCtrlToParentTop(RDWndBaseCL* control) {
  RD_TRY
  MoveAmongSiblings(control, false);
  RD_CATCH("Tools::MoveCtrlToParentTop")
}

// ---- rich edits ----

namespace {

int64_t BarRange(RDWnd2DScrollBarVCL* bar) {
  int32_t minimum = 0, maximum = 0;
  if (bar != nullptr)
    bar->GetRange(&minimum, &maximum);
  // Subtracted in 64 bits, since two extreme 32-bit ends could overflow. The result is at least 1,
  // so it can be divided by.
  const int64_t range = int64_t(maximum) - minimum;
  return bar != nullptr && range >= 1 ? range : 100;
}

// Zero or negative when the text fits the view; callers must test for below 1 before dividing.
int64_t ExcessHeight(RDWnd2DRichEditCL* rich) { return int64_t(rich->GetTextHeight()) - rich->GetViewHeight(); }

} // namespace

void SetRichEditScrollBarPos(RDWnd2DRichEditCL* rich, RDWnd2DScrollBarVCL* bar, bool toBottom) {
  RD_TRY
  if (rich != nullptr) {
    // A bar passed in wins; the linked handle is followed only without one, and the cast turns a
    // handle to another kind of control into null.
    if (bar == nullptr)
      bar = dynamic_cast<RDWnd2DScrollBarVCL*>(RDWndBaseCL::FromHandle(rich->GetParam()));
    if (toBottom) {
      rich->SetScrollPos(rich->GetContentHeight());
      if (bar != nullptr) {
        int32_t minimum = 0, maximum = 0;
        bar->GetRange(&minimum, &maximum);
        bar->SetPos(maximum);
      }
      return;
    }
    if (bar == nullptr)
      return;
    const int64_t excess = ExcessHeight(rich);
    // Text that fits has nothing to scroll, and this test also keeps the division below from a
    // zero divisor.
    if (excess < 1) {
      bar->SetPos(0);
      return;
    }
    // Multiplied before dividing, in 64 bits, to keep precision without overflow. With R 100, E
    // 300 and P 50 the product 5000 gives 16 with a remainder, so the bar goes to 17; a small
    // scroll thus still moves it off 0.
    const int64_t product = BarRange(bar) * rich->GetScrollPos();
    bar->SetPos(static_cast<int32_t>(product / excess + (product % excess != 0 ? 1 : 0)));
    return;
  }
  if (bar == nullptr)
    return;
  rich = dynamic_cast<RDWnd2DRichEditCL*>(RDWndBaseCL::FromHandle(bar->GetParam()));
  if (rich == nullptr)
    return;
  const int64_t excess = ExcessHeight(rich);
  // This direction rounds down: bar position 17 with E 300 and R 100 scrolls to 51, so a trip from
  // 50 to the bar and back need not end on the same value.
  rich->SetScrollPos(excess < 1 ? 0 : static_cast<int32_t>(int64_t(bar->GetPos()) * excess / BarRange(bar)));
  RD_CATCH("Tools::SetRichEditScrollBarPos")
}

uint32_t GetRichEditSelectItemValue(RDWnd2DRichEditCL* rich) {
  RD_TRY
  return rich != nullptr ? static_cast<uint32_t>(rich->GetSelectItemID()) : 0;
  RD_CATCH("Tools::GetRichEditSelectItemValue")
}

std::string GetRichEditSelectItemText(RDWnd2DRichEditCL* rich) {
  RD_TRY
  std::string text;
  if (rich != nullptr)
    if (const RDWnd2DRichEditCL::RenderItem* item = rich->GetSelectItem())
      item->GetText(text);
  return text;
  RD_CATCH("Tools::GetRichEditSelectItemText")
}

// ---- markup filter ----

bool CanAddLinkType(int32_t allow, int32_t deny, int32_t kind) {
  // The order of the tests decides: allow 0 wins over any deny, and an allowed kind wins over deny
  // -1. With allow 4 and deny 32, kind 16 stays and kind 32 goes.
  if (allow == 0)
    return false;
  if (allow == -1 || (allow & kind) != 0)
    return true;
  if (deny == 0)
    return true;
  if (deny == -1)
    return false;
  return (deny & kind) == 0;
}

void RichEditLinkFilter(std::string& text, int32_t allow, int32_t deny) {
  RD_TRY
  std::string out;
  // The result is never longer than the input, so this one reservation is enough.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c >= 0x80) {
      // A double-byte character: no element starts inside it.
      const size_t n = i + 1 < text.size() ? 2 : 1;
      out.append(text, i, n);
      i += n;
      continue;
    }
    if (c != '#') {
      out += text[i++];
      continue;
    }
    size_t length = 0;
    const int32_t kind = ElementAt(text, i, &length);
    if (kind == 0) {
      // Just the '#' is used up; the characters after it are read again, so a later '#' can still
      // open an element.
      out += '#';
      ++i;
      continue;
    }
    if (CanAddLinkType(allow, deny, kind))
      out.append(text, i, length);
    // Kept or dropped, the element is passed over with its closing '#', which would otherwise be
    // taken as the start of another.
    i += length;
  }
  text = std::move(out);
  RD_CATCH("Tools::RichEditLinkFilter")
}

std::string PlainMarkupName(std::string name) {
  // Allow 0 drops each kind whatever deny holds: "#SELECT#Bob" becomes "Bob".
  RichEditLinkFilter(name, 0, 0);
  return name;
}

} // namespace Tools
