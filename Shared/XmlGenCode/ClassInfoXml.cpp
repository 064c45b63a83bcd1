// The class-description XML file of CClassInfo: texts are written as they
// are held (GB2312), laid out as TinyXML's printer lays out the document
// DoSaveXML builds (SaveXML prints the same bytes straight from the object,
// ClassInfoXmlText.cpp):
//
//   <?xml version="1.0" encoding="GB2312" standalone="yes" ?>
//   <root desc="<file desc>" ver="<version>">
//       <global>                                   only with global entries
//           <data type=".." name=".." desc=".." />
//       </global>
//       <class classfile=".." name=".." eref=".." desc="..">   eref when set
//           <group name=".." desc="..">           one per group, in order
//               <data type=".." eref=".." name=".." value=".." desc="..">
//                   <vec value=".." />             vector elements
//               </data>
//           </group>
//       </class>
//   </root>
//
// A member is written under the group it opens and the members after it
// that open none; a group no member opens stays empty. A vector's "value" is
// empty, or for enum elements the enum type name.
#include <tinyxml.h>

#include <cstdio>

#include "Core/Log/DebugCatchAll.h"
#include "Core/Util/StrToNum.h"
#include "Core/Util/StringHelpers.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/XmlNesting.h"
#include "Shared/XmlGenCode/ClassInfo.h"
#include "Shared/XmlGenCode/EnumMgr.h"

namespace {

// c_str() cuts the value at its first NUL byte. Setting a name the element already has replaces
// the value and leaves the attribute's position alone, which AddVecToXML relies on.
void SetText(TiXmlElement& element, const char* name, const std::string& value) {
  element.SetAttribute(name, value.c_str());
}

// LinkEndChild hands the new element to the parent, which deletes it with the tree, so callers
// keep plain pointers and free nothing. The pointer is good for as long as the document lives.
TiXmlElement* Append(TiXmlNode& parent, const char* name) {
  return static_cast<TiXmlElement*>(parent.LinkEndChild(new TiXmlElement(name)));
}

// The element kinds AddVecToXML has a storage type for. The loader asks this before it clears or
// fills a vector, so an unknown kind in a member's description never reaches the typed storage.
bool IsElementKind(const std::string& kind) {
  return kind == "int" || kind == "string" || kind == "enum" || kind == "comb" || kind == "bool" || kind == "float";
}

} // namespace

// ---- saving ----

bool CClassInfo::SaveXML(std::string path, CClassInfo* info, bool withoutValues, bool withInstance) {
  RD_DEBUG_TRY
  std::string text;
  // The text is complete before the file is opened, because "wb" empties an existing file: a
  // failed print leaves the old file as it was. Binary mode keeps line ends as printed.
  if (!PrintXML(text, info, withoutValues, withInstance))
    return false;
  FILE* file = Os::OpenFile(path, "wb");
  if (!file)
    return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // A full disk shows only when the buffered rest is flushed.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
  RD_DEBUG_CATCH("CClassInfo::SaveXML")
}

// Builds the tree in the caller's document, which should arrive empty: MakeXmlHead appends its
// root, and FirstChildElement below would pick an element that was there earlier. Without
// withInstance the document ends after the head, and that counts as success.
bool CClassInfo::DoSaveXML(TiXmlDocument* doc, CClassInfo* info, bool withoutValues, bool withInstance) {
  RD_DEBUG_TRY
  if (!doc || !info)
    return false;
  if (!info->MakeXmlHead(doc))
    return false;
  if (!withInstance)
    return true;
  TiXmlElement* root = doc->FirstChildElement();
  if (!root)
    return false;
  return info->AddInstanceToXml(root, withoutValues);
  RD_DEBUG_CATCH("CClassInfo::DoSaveXML")
}

bool CClassInfo::MakeXmlHead(TiXmlDocument* doc) {
  RD_DEBUG_TRY
  if (!doc)
    return false;
  doc->LinkEndChild(new TiXmlDeclaration("1.0", "GB2312", "yes"));
  TiXmlElement* root = Append(*doc, "root");
  SetText(*root, "desc", m_strFileDesc);
  SetText(*root, "ver", IntToString(m_nVersion));
  if (!m_GlobalList.empty()) {
    TiXmlElement* global = Append(*root, "global");
    for (const ClassGlobalData& entry : m_GlobalList) {
      TiXmlElement* data = Append(*global, "data");
      SetText(*data, "type", entry.strType);
      SetText(*data, "name", entry.strName);
      SetText(*data, "desc", entry.strDesc);
    }
  }
  return true;
  RD_DEBUG_CATCH("CClassInfo::MakeXmlHead")
}

// Spreads the flat member list over the groups with one cursor, m, that runs on from group to
// group and never goes back, so the list has to be in group order. With three groups and nGroupIdx
// values 0, -1, 2, -1, group 0 takes the first two members, group 1 meets the 2 and stays empty,
// and group 2 takes the last two.
bool CClassInfo::AddInstanceToXml(TiXmlElement* parent, bool withoutValues) {
  RD_DEBUG_TRY
  if (!parent)
    return false;
  TiXmlElement* classElement = Append(*parent, "class");
  SetText(*classElement, "classfile", m_strClassFile);
  SetText(*classElement, "name", m_strClassName);
  if (!m_strERef.empty())
    SetText(*classElement, "eref", m_strERef);
  SetText(*classElement, "desc", m_strClassDesc);
  size_t m = 0;
  for (size_t g = 0; g < m_GroupList.size(); ++g) {
    TiXmlElement* group = Append(*classElement, "group");
    SetText(*group, "name", m_GroupList[g].strName);
    SetText(*group, "desc", m_GroupList[g].strDesc);
    for (bool first = true; m < m_MemberList.size(); first = false, ++m) {
      ClassMemberInfo& member = m_MemberList[m];
      // A group's first member must carry the group's own index and the ones after it -1. On a
      // mismatch m stays put, so the same member is offered to the next group.
      if (member.nGroupIdx != (first ? int32_t(g) : -1))
        break;
      TiXmlElement* data = Append(*group, "data");
      SetText(*data, "type", member.strType);
      if (!member.strERef.empty())
        SetText(*data, "eref", member.strERef);
      SetText(*data, "name", member.strName);
      SetText(*data, "value", withoutValues ? std::string() : AllToStrByMemberVar(member.strType, member));
      SetText(*data, "desc", member.strDesc);
      if (member.strType == "vector" && !withoutValues)
        AddVecToXML(data, member.strERef, member, true);
    }
  }
  return true;
  RD_DEBUG_CATCH("CClassInfo::AddInstanceToXml")
}

// Adds the vec children of a vector member, and for enum and comb elements also puts the enum type
// name in "value". With fromObject the elements come from the object's live storage at
// ValueAddress, otherwise from the member's own vecInt, vecString, vecBool or vecFloat. An unknown
// kind adds nothing.
void CClassInfo::AddVecToXML(TiXmlElement* data, const std::string& elementKind, ClassMemberInfo& member,
                             bool fromObject) {
  RD_DEBUG_TRY
  if (!data)
    return;
  // The object's storage is read only as the member's own element kind.
  if (fromObject && !(member.strType == "vector" && member.strERef == elementKind))
    return;
  const auto addVec = [&](const std::string& value) { SetText(*Append(*data, "vec"), "value", value); };
  if (elementKind == "int" || elementKind == "enum" || elementKind == "comb") {
    const auto& values = fromObject ? *static_cast<const std::vector<int32_t>*>(ValueAddress(member)) : member.vecInt;
    if (elementKind == "int") {
      for (const int32_t value : values)
        addVec(IntToString(value));
      return;
    }
    SetText(*data, "value", member.strDefault); // keeps its place among the attributes
    // Asked once before the loop, since the answer holds for the whole vector. When it is false
    // the elements are written as plain numbers.
    const bool named = EnumFileLoads();
    for (const int32_t value : values)
      addVec(named ? CEnumMgr::Instance().GetEnumNameOrDescFromValue(member.strDefault, value, false)
                   : IntToString(value));
  } else if (elementKind == "string") {
    const auto& values =
        fromObject ? *static_cast<const std::vector<std::string>*>(ValueAddress(member)) : member.vecString;
    for (const std::string& value : values)
      addVec(value);
  } else if (elementKind == "bool") {
    const auto& values = fromObject ? *static_cast<const std::vector<bool>*>(ValueAddress(member)) : member.vecBool;
    for (const bool value : values)
      addVec(BoolToString(value));
  } else if (elementKind == "float") {
    const auto& values = fromObject ? *static_cast<const std::vector<float>*>(ValueAddress(member)) : member.vecFloat;
    for (const float value : values)
      addVec(FloatToString(value, false));
  }
  RD_DEBUG_CATCH("CClassInfo::AddVecToXML")
}

// ---- loading ----

bool CClassInfo::LoadValue(std::string path, int32_t classNo) {
  RD_DEBUG_TRY
  try {
    TiXmlDocument doc;
    FILE* file = Os::OpenFile(path, "rb");
    // The nesting check comes before the parse because TinyXML's parser recurses once per nested
    // element, and a deep file could exhaust the stack. The legacy encoding makes it take bytes
    // singly instead of as UTF-8 sequences, which GB2312 text is not.
    const bool loaded = file && Os::XmlFileNestingWithin(file) && doc.LoadFile(file, TIXML_ENCODING_LEGACY);
    if (file)
      std::fclose(file);
    if (!loaded)
      return false;
    return DoLoadValue(&doc, classNo);
  } catch (...) {
    OutputDebugText(
        ("CClassInfo::LoadValue 错误: 读取 [" + path + "], 第 " + IntToString(classNo) + " 个Class\r\n").c_str());
    throw;
  }
  RD_DEBUG_CATCH("CClassInfo::LoadValue")
}

bool CClassInfo::LoadValue(const std::string* text, int32_t classNo) {
  RD_DEBUG_TRY
  try {
    if (!text || !Os::XmlNestingWithin(*text))
      return false;
    TiXmlDocument doc;
    doc.Parse(text->c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (doc.Error())
      return false;
    return DoLoadValue(&doc, classNo);
  } catch (...) {
    OutputDebugText(
        ("CClassInfo::LoadValue 错误: 读取 [" + GetBuffFlag(text) + "], 第 " + IntToString(classNo) + " 个Class\r\n")
            .c_str());
    throw;
  }
  RD_DEBUG_CATCH("CClassInfo::LoadValue")
}

bool CClassInfo::DoLoadValue(TiXmlDocument* doc, int32_t classNo) {
  RD_DEBUG_TRY
  if (!doc)
    return false;
  return LoadInstanceFromXmlByMembName(doc->FirstChildElement(), classNo);
  RD_DEBUG_CATCH("CClassInfo::DoLoadValue")
}

// Fills the members from the classNo-th class element, matching by name, so the order and grouping
// in the file do not matter and a member the file lacks keeps its value. The checks that return
// false come before the first write, so a refused document leaves the object unchanged. True means
// the class matched, even if no member did.
bool CClassInfo::LoadInstanceFromXmlByMembName(TiXmlElement* root, int32_t classNo) {
  RD_DEBUG_TRY
  if (!root)
    return false;
  if (g_bCheckClassVer) {
    const char* version = root->Attribute("ver");
    if (!version || StrToNum(version) != m_nVersion)
      return false;
  }
  if (classNo <= 0)
    return false;
  TiXmlElement* classElement = root->FirstChildElement("class");
  // classNo counts from 1: for 3 the loop steps twice. With fewer classes classElement runs out to
  // null and the load fails.
  for (int32_t n = 1; classElement && n < classNo; ++n)
    classElement = classElement->NextSiblingElement("class");
  if (!classElement)
    return false;
  const char* className = classElement->Attribute("name");
  if (!className || m_strClassName != className)
    return false;
  for (TiXmlElement* group = classElement->FirstChildElement("group"); group;
       group = group->NextSiblingElement("group")) {
    for (TiXmlElement* data = group->FirstChildElement("data"); data; data = data->NextSiblingElement("data")) {
      const char* name = data->Attribute("name");
      const int32_t index = GetMemberIdxByName(name ? name : "");
      if (index < 0)
        continue;
      ClassMemberInfo& member = m_MemberList[size_t(index)];
      // An element of another kind than the member's would be read into
      // storage of another type: it is skipped.
      const char* type = data->Attribute("type");
      if (!type || member.strType != type)
        continue;
      if (member.strType == "vector") {
        const char* eref = data->Attribute("eref");
        const std::string elementKind = eref ? eref : "";
        if (elementKind != member.strERef || !IsElementKind(elementKind))
          continue;
        // Emptied first, because the loop appends: the file's elements replace the old ones. A
        // data element with no vec children, as a save without values writes, leaves the vector
        // empty.
        ClearClassVector(elementKind, member);
        for (TiXmlElement* vec = data->FirstChildElement("vec"); vec; vec = vec->NextSiblingElement("vec"))
          if (const char* value = vec->Attribute("value"))
            AddToVector(value, elementKind, member, true);
        continue;
      }
      if (const char* value = data->Attribute("value"))
        StrToAllByMemberVar(value, member);
    }
  }
  return true;
  RD_DEBUG_CATCH("CClassInfo::LoadInstanceFromXmlByMembName")
}
