// The class-description XML file printed straight from the object into one
// buffer: the bytes TinyXML's printer makes of the document DoSaveXML
// builds (layout in ClassInfoXml.cpp), without a node or a text made per
// member. Settings pages save on every click, some with thousands of
// vector elements, so the buffer is the caller's and keeps its storage.
//
// The printer's rules followed here: four spaces of indent per level, one
// element per line, " />" closing an element without children, attributes
// in the order they were set (a second set of one keeps its place), a value
// holding '"' quoted with '\'', and in values '&', '<', '>', '"', '\'' as
// entities and bytes below 0x20 as "&#xHH;" (other bytes, GB2312 ones
// included, as they are). A value ends at a NUL byte, as a C text does.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "Core/Log/DebugCatchAll.h"
#include "Shared/XmlGenCode/ClassInfo.h"
#include "Shared/XmlGenCode/EnumMgr.h"

namespace {

// Bytes below 0x20 (a NUL among them: the value ends there) and the five
// that have entities.
struct XmlEscapeTable {
  bool escaped[256] = {};
};
constexpr XmlEscapeTable MakeXmlEscapeTable() {
  XmlEscapeTable table;
  for (int c = 0; c < 0x20; ++c)
    table.escaped[c] = true;
  for (const unsigned char c : {'&', '<', '>', '"', '\''})
    table.escaped[c] = true;
  return table;
}
constexpr XmlEscapeTable kXmlEscaped = MakeXmlEscapeTable();

// Writes into a string through a pointer, with one room check per piece.
class XmlTextSink {
public:
  // The old text is overwritten in place (a print of the same object is
  // about as long); the string grows, and so clears bytes, only past it.
  explicit XmlTextSink(std::string& out) : out_(out) {
    base_ = out_.data();
    end_ = base_ + out_.size();
    at_ = base_;
  }
  XmlTextSink(const XmlTextSink&) = delete;
  XmlTextSink& operator=(const XmlTextSink&) = delete;
  ~XmlTextSink() { out_.resize(size_t(at_ - base_)); }

  void Indent(int depth) { Put(kSpaces, size_t(depth) * 4); }
  void Put(const char* text, size_t size) {
    Room(size);
    std::memcpy(at_, text, size);
    at_ += size;
  }
  template <size_t N>
  void Put(const char (&text)[N]) {
    Put(text, N - 1);
  }

  // ` name="value"`, the value escaped.
  template <size_t N>
  void Attribute(const char (&name)[N], std::string_view value) {
    Room(N + 3 + value.size());
    char* p = at_;
    *p++ = ' ';
    std::memcpy(p, name, N - 1);
    p += N - 1;
    *p++ = '=';
    *p++ = '"';
    if (CopyPlain(p, value))
      at_ = p;
    else
      EscapedAttribute(name, N - 1, value);
  }

  // One vector element's whole line (`<vec value=".." />` at its depth):
  // the file's bulk, so its fixed parts go out as one piece each.
  void VecLine(std::string_view value) {
    static constexpr char kHead[] = "                <vec value=\"";
    static constexpr char kTail[] = " />\n";
    Room(sizeof kHead + sizeof kTail + value.size());
    char* p = at_;
    std::memcpy(p, kHead, sizeof kHead - 1);
    p += sizeof kHead - 1;
    if (!CopyPlain(p, value)) {
      Indent(4);
      Put("<vec");
      EscapedAttribute("value", 5, value);
      Put(" />\n");
      return;
    }
    std::memcpy(p, kTail, sizeof kTail - 1);
    at_ = p + sizeof kTail - 1;
  }

private:
  static constexpr char kSpaces[] = "                    "; // depth 0-5

  static bool NeedsEscape(unsigned char c) { return kXmlEscaped.escaped[c]; }

  // Copies a value that needs no escape and its closing quote to `p`
  // (moved past them); false, with nothing kept, when it needs one.
  static bool CopyPlain(char*& p, std::string_view value) {
    char* q = p;
    for (const char c : value) {
      if (NeedsEscape(static_cast<unsigned char>(c)))
        return false;
      *q++ = c;
    }
    *q++ = '"';
    p = q;
    return true;
  }

  void Room(size_t size) {
    if (size_t(end_ - at_) < size)
      Grow(size);
  }
  [[gnu::noinline]] void Grow(size_t size) {
    const size_t used = size_t(at_ - base_);
    out_.resize(std::max(out_.size() * 2, used + size + 4096));
    base_ = out_.data();
    end_ = base_ + out_.size();
    at_ = base_ + used;
  }

  [[gnu::noinline]] void EscapedAttribute(const char* name, size_t nameSize, std::string_view value) {
    value = value.substr(0, value.find('\0')); // a C text ends at its NUL
    const char quote = value.find('"') == std::string_view::npos ? '"' : '\'';
    Room(nameSize + 4 + value.size() * 6);
    char* p = at_;
    *p++ = ' ';
    std::memcpy(p, name, nameSize);
    p += nameSize;
    *p++ = '=';
    *p++ = quote;
    for (const char c : value) {
      const auto u = static_cast<unsigned char>(c);
      if (!NeedsEscape(u)) {
        *p++ = c;
        continue;
      }
      const char* entity = u == '&'    ? "&amp;"
                           : u == '<'  ? "&lt;"
                           : u == '>'  ? "&gt;"
                           : u == '"'  ? "&quot;"
                           : u == '\'' ? "&apos;"
                                       : nullptr;
      if (entity != nullptr) {
        const size_t n = std::strlen(entity);
        std::memcpy(p, entity, n);
        p += n;
      } else {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const char ref[6] = {'&', '#', 'x', kHex[u >> 4], kHex[u & 15], ';'};
        std::memcpy(p, ref, sizeof ref);
        p += sizeof ref;
      }
    }
    *p++ = quote;
    at_ = p;
  }

  std::string& out_;
  char* base_ = nullptr;
  char* end_ = nullptr;
  char* at_ = nullptr;
};

// A value as the document holds it; the printing ends it at a NUL byte,
// as the document's C text does.
std::string_view CText(const std::string& text) { return text; }

std::string_view FloatText(float value, char (&text)[64]) {
  const int n = std::snprintf(text, sizeof text, "%g", double(value));
  return std::string_view(text, n > 0 ? size_t(n) : 0);
}

std::string_view IntText(int32_t value, char (&text)[64]) {
  return std::string_view(text, size_t(std::to_chars(text, text + sizeof text, value).ptr - text));
}

void PrintClassElement(XmlTextSink& sink, CClassInfo& info, bool withoutValues) {
  char number[64];
  sink.Indent(1);
  sink.Put("<class");
  sink.Attribute("classfile", CText(info.m_strClassFile));
  sink.Attribute("name", CText(info.m_strClassName));
  if (!info.m_strERef.empty())
    sink.Attribute("eref", CText(info.m_strERef));
  sink.Attribute("desc", CText(info.m_strClassDesc));
  if (info.m_GroupList.empty()) {
    sink.Put(" />\n");
    return;
  }
  sink.Put(">\n");
  // Enum names are asked for once per save, not per element.
  int namedEnums = -1;
  size_t m = 0;
  for (size_t g = 0; g < info.m_GroupList.size(); ++g) {
    sink.Indent(2);
    sink.Put("<group");
    sink.Attribute("name", CText(info.m_GroupList[g].strName));
    sink.Attribute("desc", CText(info.m_GroupList[g].strDesc));
    const auto belongs = [&info, g](size_t index, bool first) {
      return index < info.m_MemberList.size() && info.m_MemberList[index].nGroupIdx == (first ? int32_t(g) : -1);
    };
    if (!belongs(m, true)) {
      sink.Put(" />\n");
      continue;
    }
    sink.Put(">\n");
    for (bool first = true; belongs(m, first); first = false, ++m) {
      ClassMemberInfo& member = info.m_MemberList[m];
      const std::string& kind = member.strType;
      const bool isVector = kind == "vector";
      const std::string& elementKind = member.strERef;
      const bool intElements = elementKind == "int" || elementKind == "enum" || elementKind == "comb";
      const void* address = info.ValueAddress(member);
      size_t count = 0;
      if (isVector && !withoutValues) {
        if (intElements)
          count = static_cast<const std::vector<int32_t>*>(address)->size();
        else if (elementKind == "string")
          count = static_cast<const std::vector<std::string>*>(address)->size();
        else if (elementKind == "bool")
          count = static_cast<const std::vector<bool>*>(address)->size();
        else if (elementKind == "float")
          count = static_cast<const std::vector<float>*>(address)->size();
      }
      sink.Indent(3);
      sink.Put("<data");
      sink.Attribute("type", CText(kind));
      if (!elementKind.empty())
        sink.Attribute("eref", CText(elementKind));
      sink.Attribute("name", CText(member.strName));
      if (withoutValues) {
        sink.Attribute("value", std::string_view());
      } else if (isVector) {
        // An enum vector names its enum type where the value stands.
        sink.Attribute("value",
                       elementKind == "enum" || elementKind == "comb" ? CText(member.strDefault) : std::string_view());
      } else if (kind == "int") {
        sink.Attribute("value", IntText(*static_cast<const int32_t*>(address), number));
      } else if (kind == "string") {
        sink.Attribute("value", CText(*static_cast<const std::string*>(address)));
      } else if (kind == "bool") {
        sink.Attribute("value", *static_cast<const bool*>(address) ? "true" : "false");
      } else if (kind == "float") {
        sink.Attribute("value", FloatText(*static_cast<const float*>(address), number));
      } else {
        const std::string text = info.AllToStrByMemberVar(kind, member);
        sink.Attribute("value", CText(text));
      }
      sink.Attribute("desc", CText(member.strDesc));
      if (count == 0) {
        sink.Put(" />\n");
        continue;
      }
      sink.Put(">\n");
      const auto element = [&sink](std::string_view value) { sink.VecLine(value); };
      if (intElements) {
        const bool named = elementKind != "int" && (namedEnums < 0 ? (namedEnums = info.EnumFileLoads()) : namedEnums);
        for (const int32_t value : *static_cast<const std::vector<int32_t>*>(address)) {
          if (named) {
            const std::string name = CEnumMgr::Instance().GetEnumNameOrDescFromValue(member.strDefault, value, false);
            element(CText(name));
          } else {
            element(IntText(value, number));
          }
        }
      } else if (elementKind == "string") {
        for (const std::string& value : *static_cast<const std::vector<std::string>*>(address))
          element(CText(value));
      } else if (elementKind == "bool") {
        for (const bool value : *static_cast<const std::vector<bool>*>(address))
          element(value ? "true" : "false");
      } else {
        for (const float value : *static_cast<const std::vector<float>*>(address))
          element(FloatText(value, number));
      }
      sink.Indent(3);
      sink.Put("</data>\n");
    }
    sink.Indent(2);
    sink.Put("</group>\n");
  }
  sink.Indent(1);
  sink.Put("</class>\n");
}

} // namespace

bool CClassInfo::PrintXML(std::string& out, CClassInfo* info, bool withoutValues, bool withInstance) {
  RD_DEBUG_TRY
  if (!info) {
    out.clear();
    return false;
  }
  XmlTextSink sink(out);
  char number[64];
  sink.Put("<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>\n");
  sink.Put("<root");
  sink.Attribute("desc", CText(info->m_strFileDesc));
  sink.Attribute("ver", IntText(info->m_nVersion, number));
  if (info->m_GlobalList.empty() && !withInstance) {
    sink.Put(" />\n");
    return true;
  }
  sink.Put(">\n");
  if (!info->m_GlobalList.empty()) {
    sink.Indent(1);
    sink.Put("<global>\n");
    for (const ClassGlobalData& entry : info->m_GlobalList) {
      sink.Indent(2);
      sink.Put("<data");
      sink.Attribute("type", CText(entry.strType));
      sink.Attribute("name", CText(entry.strName));
      sink.Attribute("desc", CText(entry.strDesc));
      sink.Put(" />\n");
    }
    sink.Indent(1);
    sink.Put("</global>\n");
  }
  if (withInstance)
    PrintClassElement(sink, *info, withoutValues);
  sink.Put("</root>\n");
  return true;
  RD_DEBUG_CATCH("CClassInfo::PrintXML")
}
