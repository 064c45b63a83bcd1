/*
 * Copies layout attributes between records and TinyXML elements and compares records. The virtual
 * ReadElement, WriteElement and Equals mostly run the shared base step first and then handle the
 * fields their kind adds; the scroll bar lists its attributes itself because its set differs.
 * Reading goes through the static attribute helpers, which turn missing or malformed text into
 * plain values, so the callers need no error path.
 */
#include "GUI/src/UIWndProperty.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <typeinfo>

#include "Core/Util/StringHelpers.h"

namespace {

// atoi's reading, saturated instead of undefined when out of range.
int32_t ParseIntText(const char* text) {
  // TinyXML gives null for a missing attribute, which becomes 0 here.
  if (text == nullptr)
    return 0;
  while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
    ++text;
  bool negative = false;
  // One sign is taken at most, so "-12px" gives -12 and "+-5" gives 0.
  if (*text == '+' || *text == '-')
    negative = *text++ == '-';
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Held at 2147483648, one above INT32_MAX, so that -2147483648 can still be reached. Holding
    // it at every digit also keeps the next multiplication by ten far inside 64 bits, however long
    // the text.
    if (value > int64_t(INT32_MAX) + 1)
      value = int64_t(INT32_MAX) + 1;
  }
  if (negative)
    return static_cast<int32_t>(-value);
  return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

void SetInt(TiXmlElement& element, const char* name, int32_t value) {
  element.SetAttribute(name, IntToString(value).c_str());
}

} // namespace

int32_t UIWndProperty::IntAttribute(const TiXmlElement& element, const char* name) {
  return ParseIntText(element.Attribute(name));
}

int32_t UIWndProperty::CoordinateAttribute(const TiXmlElement& element, const char* name) {
  // The limit is 16777216, so "20000000" reads as 16777216. Writing does not clamp, so a larger
  // value set in code comes back reduced after a write and a read.
  return std::clamp(IntAttribute(element, name), -kCoordinateLimit, kCoordinateLimit);
}

std::string UIWndProperty::TextAttribute(const TiXmlElement& element, const char* name) {
  const char* text = element.Attribute(name);
  return text != nullptr ? std::string(text) : std::string();
}

bool UIWndProperty::BaseEquals(const UIWndProperty& o) const {
  // The exact dynamic types are compared first. The derived Equals methods rely on this: they cast
  // the other record to their own kind only after BaseEquals has returned true.
  return typeid(*this) == typeid(o) && ImageID == o.ImageID && PosX == o.PosX && PosY == o.PosY && SizeX == o.SizeX &&
         SizeY == o.SizeY && UIType == o.UIType && UIID == o.UIID && UIHint == o.UIHint && AlignType == o.AlignType;
}

bool UIWndProperty::Equals(const UIWndProperty& other) const { return BaseEquals(other); }

// SetAttribute replaces an attribute of the same name and otherwise appends, so on an empty
// element the order of these calls is the order in the layout.
void UIWndProperty::WriteBase(TiXmlElement& element) const {
  SetInt(element, "ImageID", ImageID);
  SetInt(element, "PosX", PosX);
  SetInt(element, "PosY", PosY);
  SetInt(element, "SizeX", SizeX);
  SetInt(element, "SizeY", SizeY);
  SetInt(element, "UIType", UIType);
  element.SetAttribute("UIID", UIID.c_str());
  element.SetAttribute("UIHint", UIHint.c_str());
  SetInt(element, "AlignType", AlignType);
}

// Overwrites all the base fields, so nothing from the constructor or an earlier read survives in
// them.
void UIWndProperty::ReadBase(const TiXmlElement& element) {
  ImageID = IntAttribute(element, "ImageID");
  PosX = CoordinateAttribute(element, "PosX");
  PosY = CoordinateAttribute(element, "PosY");
  SizeX = CoordinateAttribute(element, "SizeX");
  SizeY = CoordinateAttribute(element, "SizeY");
  UIType = IntAttribute(element, "UIType");
  UIID = TextAttribute(element, "UIID");
  UIHint = TextAttribute(element, "UIHint");
  AlignType = IntAttribute(element, "AlignType");
}

void UIWndProperty::WriteElement(TiXmlElement& element) const { WriteBase(element); }
void UIWndProperty::ReadElement(const TiXmlElement& element) { ReadBase(element); }

bool CheckBox_UIWndProperty::Equals(const UIWndProperty& other) const {
  // The && must keep this order, since the cast is valid only once the types are known to match.
  return BaseEquals(other) && Title == static_cast<const CheckBox_UIWndProperty&>(other).Title;
}

void CheckBox_UIWndProperty::WriteElement(TiXmlElement& element) const {
  WriteBase(element);
  element.SetAttribute("Title", Title.c_str());
}

void CheckBox_UIWndProperty::ReadElement(const TiXmlElement& element) {
  ReadBase(element);
  Title = TextAttribute(element, "Title");
}

bool ComboBox_UIWndProperty::Equals(const UIWndProperty& other) const {
  if (!BaseEquals(other))
    return false;
  const auto& o = static_cast<const ComboBox_UIWndProperty&>(other);
  return Length == o.Length && ButtonType == o.ButtonType;
}

void ComboBox_UIWndProperty::WriteElement(TiXmlElement& element) const {
  WriteBase(element);
  SetInt(element, "Length", Length);
  element.SetAttribute("ButtonType", ButtonType.c_str());
}

void ComboBox_UIWndProperty::ReadElement(const TiXmlElement& element) {
  ReadBase(element);
  // Clamped like a size. A missing attribute replaces the constructor's 150 with 0, and the next
  // line likewise replaces "combobox" with "".
  Length = CoordinateAttribute(element, "Length");
  ButtonType = TextAttribute(element, "ButtonType");
}

bool ScrollBar_UIWndProperty::Equals(const UIWndProperty& other) const {
  if (!BaseEquals(other))
    return false;
  const auto& o = static_cast<const ScrollBar_UIWndProperty&>(other);
  return ImageUp == o.ImageUp && ImageDown == o.ImageDown && ImageThumb == o.ImageThumb && kind == o.kind;
}

// WriteBase is not used because it would put out SizeX and SizeY, which this kind's layout form
// does not have.
void ScrollBar_UIWndProperty::WriteElement(TiXmlElement& element) const {
  SetInt(element, "ImageID", ImageID);
  SetInt(element, "ImageUp", ImageUp);
  SetInt(element, "ImageDown", ImageDown);
  SetInt(element, "ImageThumb", ImageThumb);
  SetInt(element, "PosX", PosX);
  SetInt(element, "PosY", PosY);
  SetInt(element, "UIType", UIType);
  element.SetAttribute("UIID", UIID.c_str());
  element.SetAttribute("UIHint", UIHint.c_str());
  SetInt(element, "AlignType", AlignType);
  // The length lives in SizeX but carries the name Length in the layout; ReadElement must use the
  // same name to get it back.
  SetInt(element, "Length", SizeX);
}

// SizeY and kind keep the values they had before the call. Equals compares both, so a horizontal
// bar (kind 0) read back into a new record, where kind is 1, is not equal to the one written.
void ScrollBar_UIWndProperty::ReadElement(const TiXmlElement& element) {
  ImageID = IntAttribute(element, "ImageID");
  ImageUp = IntAttribute(element, "ImageUp");
  ImageDown = IntAttribute(element, "ImageDown");
  ImageThumb = IntAttribute(element, "ImageThumb");
  PosX = CoordinateAttribute(element, "PosX");
  PosY = CoordinateAttribute(element, "PosY");
  UIType = IntAttribute(element, "UIType");
  UIID = TextAttribute(element, "UIID");
  UIHint = TextAttribute(element, "UIHint");
  AlignType = IntAttribute(element, "AlignType");
  SizeX = CoordinateAttribute(element, "Length");
}

bool Static_UIWndProperty::Equals(const UIWndProperty& other) const {
  if (!BaseEquals(other))
    return false;
  const auto& o = static_cast<const Static_UIWndProperty&>(other);
  // Both fields count here although this kind inherits the base reading and writing, which leave
  // them out; a record with text therefore differs from its copy read back from an element.
  return TextColour == o.TextColour && Text == o.Text;
}
