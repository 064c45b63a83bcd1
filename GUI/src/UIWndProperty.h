#pragma once
// The attributes of one layout element, read into a record by name: the
// plain record of most controls and its four kinds (check box with its
// title, combo box with its list length and button type, scroll bar with its
// button images, whose length is kept in SizeX, and static text, whose text
// and colour never come from a layout, so a static text from a layout starts
// empty). The UI manager makes a record per UIType (CreateProperty); the
// layout loader reads an element into it and hands it to the control
// factory and the control's SetPropertyM; the layout writer writes records
// back as elements.
//
// Reading: integers are decimal text, read as atoi does (leading blanks, a
// sign, digits up to the first other byte; out-of-range values saturate); a
// missing integer attribute reads as 0, also where the record's constructor
// set another value. A missing text attribute reads as "". Text is GB2312,
// kept byte for byte. Writing puts out the attributes the record reads, in
// the same order. Nothing fails.
#include <cstdint>
#include <memory>
#include <string>

class TiXmlElement;

struct UIWndProperty {
  UIWndProperty() = default;
  UIWndProperty(const UIWndProperty&) = default;
  UIWndProperty& operator=(const UIWndProperty&) = default;
  virtual ~UIWndProperty() = default;

  // Same kind of record and every field equal.
  virtual bool Equals(const UIWndProperty& other) const;
  virtual std::unique_ptr<UIWndProperty> Clone() const { return std::make_unique<UIWndProperty>(*this); }
  virtual void WriteElement(TiXmlElement& element) const;
  virtual void ReadElement(const TiXmlElement& element);

  bool operator==(const UIWndProperty& other) const { return Equals(other); }

  int32_t ImageID = 0;
  int32_t PosX = 0;
  int32_t PosY = 0;
  int32_t SizeX = 0;
  int32_t SizeY = 0;
  int32_t UIType = 2;
  std::string UIID;
  std::string UIHint;
  int32_t AlignType = 0; // the control's style word

  // The attribute as a layout reads an integer; 0 when missing.
  static int32_t IntAttribute(const TiXmlElement& element, const char* name);
  // A position or size: the integer held within +-kCoordinateLimit, so that
  // the sums a window makes of them on the screen stay in range.
  static constexpr int32_t kCoordinateLimit = 1 << 24;
  static int32_t CoordinateAttribute(const TiXmlElement& element, const char* name);
  // The attribute's text; "" when missing.
  static std::string TextAttribute(const TiXmlElement& element, const char* name);

protected:
  bool BaseEquals(const UIWndProperty& other) const;
  void WriteBase(TiXmlElement& element) const;
  void ReadBase(const TiXmlElement& element);
};

struct CheckBox_UIWndProperty : UIWndProperty {
  CheckBox_UIWndProperty() { UIType = 3; }

  bool Equals(const UIWndProperty& other) const override;
  std::unique_ptr<UIWndProperty> Clone() const override { return std::make_unique<CheckBox_UIWndProperty>(*this); }
  void WriteElement(TiXmlElement& element) const override;
  void ReadElement(const TiXmlElement& element) override;

  std::string Title;
};

struct ComboBox_UIWndProperty : UIWndProperty {
  ComboBox_UIWndProperty() {
    SizeX = 60;
    SizeY = 20;
    UIType = 5;
  }

  bool Equals(const UIWndProperty& other) const override;
  std::unique_ptr<UIWndProperty> Clone() const override { return std::make_unique<ComboBox_UIWndProperty>(*this); }
  void WriteElement(TiXmlElement& element) const override;
  void ReadElement(const TiXmlElement& element) override;

  int32_t Length = 150; // of the drop-down list
  std::string ButtonType = "combobox";
};

struct ScrollBar_UIWndProperty : UIWndProperty {
  ScrollBar_UIWndProperty() {
    ImageID = 1900100120; // the track
    SizeX = 60;           // the length
    SizeY = 20;
    UIType = 9;
  }

  bool Equals(const UIWndProperty& other) const override;
  std::unique_ptr<UIWndProperty> Clone() const override { return std::make_unique<ScrollBar_UIWndProperty>(*this); }
  // ImageID, the three button images, PosX, PosY, UIType, UIID, UIHint,
  // AlignType and Length (into SizeX); SizeX and SizeY are not read.
  void WriteElement(TiXmlElement& element) const override;
  void ReadElement(const TiXmlElement& element) override;

  int32_t ImageUp = 1900100104;
  int32_t ImageDown = 1900100108;
  int32_t ImageThumb = 1900100100;
  int32_t kind = 1; // 1 vertical, 0 horizontal; not an attribute
};

struct Static_UIWndProperty : UIWndProperty {
  Static_UIWndProperty() {
    SizeX = 60;
    SizeY = 20;
    UIType = 8;
  }

  bool Equals(const UIWndProperty& other) const override;
  std::unique_ptr<UIWndProperty> Clone() const override { return std::make_unique<Static_UIWndProperty>(*this); }

  uint32_t TextColour = 0xFFFFFFFF;
  std::string Text;
};
