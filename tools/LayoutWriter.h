#pragma once
// Writes window layout files (".lay"): an XML document in GB2312 with the
// declaration `<?xml version="1.0" encoding="GB2312" standalone="yes" ?>`, a
// "Root" element, one element for the window and one child element per
// control, each carrying the attribute names the layout reader reads
// (ImageID, PosX, PosY, SizeX, SizeY, UIType, UIID, UIHint, AlignType and
// the kinds' own: Title; Length, ButtonType; ImageUp, ImageDown, ImageThumb).
// Records are written as the toolkit's property records write themselves;
// raw elements (any attributes, in order) serve layouts that are broken on
// purpose. Texts are program text (GB2312) and are written byte for byte.
#include <string>
#include <utility>
#include <vector>

struct UIWndProperty;

namespace GameTools {

class LayoutWriter {
public:
  using Attributes = std::vector<std::pair<std::string, std::string>>;

  // A layout whose Root holds no element at all.
  LayoutWriter() = default;
  // A layout of the window described by the record.
  explicit LayoutWriter(const UIWndProperty& window);

  // The window element from raw attributes.
  LayoutWriter& Window(const Attributes& attributes);
  // One control element, in order.
  LayoutWriter& Add(const UIWndProperty& control);
  LayoutWriter& AddRaw(const Attributes& attributes);

  // The document text.
  std::string Text() const;
  // Writes the text to the file at the program path (folders made as
  // needed); false when it cannot be written.
  bool Write(const std::string& programPath) const;

private:
  bool hasWindow_ = false;
  Attributes window_;
  std::vector<Attributes> controls_;
};

// The attributes a record writes, in order.
LayoutWriter::Attributes AttributesOf(const UIWndProperty& record);

} // namespace GameTools
