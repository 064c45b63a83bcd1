#pragma once
// Reading a layout: an XML document (GB2312, kept byte for byte) whose first
// "Root" element holds one element describing the window, whose child
// elements describe one control each (deeper elements, and further elements
// under Root, are not read). The window loaders of RDWndBaseCL and
// RDWnd2DBaseCL share these steps; the UI manager's CreateProperty and
// CreateControl make the records and the controls.
//
// Game thread only. Failures are results; the loaders turn them into their
// log lines and exceptions.
#include <memory>
#include <string>

class RDWndBaseCL;
class RDWnd2DBaseCL;
class TiXmlDocument;
class TiXmlElement;

namespace LayoutDocument {

// The prefix given to a layout text that does not begin with "<?xml" (in any
// case).
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>";

// Reads the file at the program path; false when it cannot be opened or is
// not XML.
bool LoadFile(const std::string& path, TiXmlDocument& doc);
// Parses the text, with the declaration put before it when it lacks one;
// false when it is not XML.
bool ParseText(const std::string& text, TiXmlDocument& doc);
// The element that describes the window: the first element of the first
// "Root" element; null when there is none.
const TiXmlElement* WindowElement(const TiXmlDocument& doc);
// The element's UIType as the loaders read it (-1 marks a broken layout).
int32_t ElementType(const TiXmlElement& element);

// Applies the window element to a 2D window: its image, then its position.
// False when the element's UIType is -1.
bool ApplyWindowElement(const TiXmlElement& element, RDWnd2DBaseCL& window);
// Builds one control per child element of the window element, in order,
// each given its record through SetPropertyM. An element of an unknown type
// (or none) is skipped; a control the parent refuses (a name it already
// has) is released. False at the first element whose UIType is -1; the
// controls made before it stay.
bool BuildControls(const TiXmlElement& windowElement, RDWndBaseCL& window);

} // namespace LayoutDocument
