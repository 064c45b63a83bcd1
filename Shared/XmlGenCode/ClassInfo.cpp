/*
 * Records where each member of a data object lies and what kind it is, then converts between those
 * members and text through that record. Registration fills the member list through Add; the
 * conversions later compare the kind keyword and cast the computed address to the matching C++
 * type. The keyword is thus the only guard on the cast, and it must agree with the member's real
 * type. Enumeration kinds also go through CEnumMgr, which needs the enum file named in the
 * description. The free helpers at the end define the text form of bools and floats.
 */
#include "Shared/XmlGenCode/ClassInfo.h"

#include <cstdio>
#include <locale>
#include <sstream>

#include "Core/Log/DebugCatchAll.h"
#include "Core/Util/StrToNum.h"
#include "Core/Util/StringHelpers.h"
#include "Shared/XmlGenCode/EnumMgr.h"

bool g_bCheckClassVer = true;

namespace {

// The cast is unchecked: callers compare the member's kind first, since a wrong T would read or
// write foreign storage.
template <class T>
T& At(const CClassInfo& info, const ClassMemberInfo& member) {
  return *static_cast<T*>(info.ValueAddress(member));
}

// What an object's vector member of this element kind may be touched as:
// only its own element kind, so that no text is ever stored into storage of
// another type.
bool VectorOfKind(const ClassMemberInfo& member, const std::string& elementKind) {
  return member.strType == "vector" && member.strERef == elementKind;
}

// A "comb" of no flags is written "Enum_Not_Found"; reading that text back
// gives no flags rather than every flag.
int32_t CombNotFoundAsZero(int32_t value, const std::string& text) {
  // Both tests are needed: a -1 that comes from any other text is passed on unchanged.
  return value == -1 && text == kEnumNotFound ? 0 : value;
}

} // namespace

// ---- registration ----

void CClassInfo::SetClass(int32_t version, std::string fileDesc, std::string classFile, std::string className,
                          std::string eref, std::string classDesc) {
  // Touches neither groups nor members, so it may run before or after the Add calls.
  m_nVersion = version;
  m_strFileDesc = std::move(fileDesc);
  m_strClassFile = std::move(classFile);
  m_strClassName = std::move(className);
  m_strERef = std::move(eref);
  m_strClassDesc = std::move(classDesc);
}

void CClassInfo::AddGlobal(std::string type, std::string name, std::string desc) {
  m_GlobalList.push_back({std::move(type), std::move(name), std::move(desc)});
}

void CClassInfo::AddGroup(std::string name, std::string desc) {
  m_GroupList.push_back({std::move(name), std::move(desc)});
  // Remembered until the next Add. A second AddGroup before any member replaces it, and the
  // earlier group is then opened by no member.
  m_nPendingGroup = int32_t(m_GroupList.size()) - 1;
}

void CClassInfo::Add(void* member, std::string type, std::string eref, std::string name, std::string defaultText,
                     std::string desc) {
  ClassMemberInfo info;
  info.nGroupIdx = m_nPendingGroup;
  // Used up at once, so only the first member after AddGroup carries the index: three members
  // after group 0 get 0, -1, -1.
  m_nPendingGroup = -1;
  info.strType = std::move(type);
  info.strERef = std::move(eref);
  info.strName = std::move(name);
  info.strDefault = std::move(defaultText);
  info.strDesc = std::move(desc);
  // Integer arithmetic: the member need not lie inside the description.
  info.valueOffset = ptrdiff_t(reinterpret_cast<uintptr_t>(member) - reinterpret_cast<uintptr_t>(this));
  m_MemberList.push_back(std::move(info));
}

// The overloads let the C++ type choose the keyword, which keeps the kind and the storage in step.
// The enum and comb forms have names of their own because their storage is a plain int32_t too.
void CClassInfo::AddMember(int32_t& member, std::string name, std::string defaultText, std::string desc) {
  Add(&member, "int", "", std::move(name), std::move(defaultText), std::move(desc));
}
void CClassInfo::AddMember(std::string& member, std::string name, std::string defaultText, std::string desc) {
  Add(&member, "string", "", std::move(name), std::move(defaultText), std::move(desc));
}
void CClassInfo::AddMember(bool& member, std::string name, std::string defaultText, std::string desc) {
  Add(&member, "bool", "", std::move(name), std::move(defaultText), std::move(desc));
}
void CClassInfo::AddMember(float& member, std::string name, std::string defaultText, std::string desc) {
  Add(&member, "float", "", std::move(name), std::move(defaultText), std::move(desc));
}
void CClassInfo::AddMember(std::vector<int32_t>& member, std::string name, std::string defaultText, std::string desc) {
  Add(&member, "vector", "int", std::move(name), std::move(defaultText), std::move(desc));
}
void CClassInfo::AddMember(std::vector<std::string>& member, std::string name, std::string defaultText,
                           std::string desc) {
  Add(&member, "vector", "string", std::move(name), std::move(defaultText), std::move(desc));
}
void CClassInfo::AddMember(std::vector<bool>& member, std::string name, std::string defaultText, std::string desc) {
  Add(&member, "vector", "bool", std::move(name), std::move(defaultText), std::move(desc));
}
void CClassInfo::AddMember(std::vector<float>& member, std::string name, std::string defaultText, std::string desc) {
  Add(&member, "vector", "float", std::move(name), std::move(defaultText), std::move(desc));
}
void CClassInfo::AddEnumMember(int32_t& member, std::string enumType, std::string name, std::string defaultText,
                               std::string desc) {
  // For a single value the enum type goes into strERef, where both conversion methods look it up.
  Add(&member, "enum", std::move(enumType), std::move(name), std::move(defaultText), std::move(desc));
}
void CClassInfo::AddCombMember(int32_t& member, std::string enumType, std::string name, std::string defaultText,
                               std::string desc) {
  Add(&member, "comb", std::move(enumType), std::move(name), std::move(defaultText), std::move(desc));
}
void CClassInfo::AddEnumVector(std::vector<int32_t>& member, std::string enumType, std::string name, std::string desc) {
  // A vector's strERef already holds the element kind, so the enum type travels in strDefault, and
  // AddToVector reads it from there. Such vectors therefore have no default text.
  Add(&member, "vector", "enum", std::move(name), std::move(enumType), std::move(desc));
}
void CClassInfo::AddCombVector(std::vector<int32_t>& member, std::string enumType, std::string name, std::string desc) {
  Add(&member, "vector", "comb", std::move(name), std::move(enumType), std::move(desc));
}

void* CClassInfo::ValueAddress(const ClassMemberInfo& member) const {
  // Undoes the subtraction in Add. Members declared before the description have negative offsets:
  // a member at 0x1000 with the description at 0x1040 stores -0x40, and the unsigned addition
  // wraps back to 0x1000.
  return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(this) + uintptr_t(member.valueOffset));
}

bool CClassInfo::EnumFileLoads() const {
  // An empty file name answers false without asking the manager.
  return !m_strERef.empty() && CEnumMgr::Instance().LoadXML(m_strERef, false) != nullptr;
}

// ---- conversions ----

int32_t CClassInfo::GetMemberIdxByName(const std::string& name) {
  RD_DEBUG_TRY
  if (name.empty())
    return -1;
  // Names are not checked for duplicates on registration; a later member of the same name cannot
  // be reached through this look-up.
  for (size_t i = 0; i < m_MemberList.size(); ++i)
    if (m_MemberList[i].strName == name)
      return int32_t(i);
  return -1;
  RD_DEBUG_CATCH("CClassInfo::GetMemberIdxByName")
}

std::string CClassInfo::AllToStrByMemberVar(const std::string& kind, const ClassMemberInfo& member) {
  RD_DEBUG_TRY
  // The storage is the member's own kind: another kind reads nothing.
  if (kind != member.strType)
    return std::string();
  if (kind == "int")
    return IntToString(At<int32_t>(*this, member));
  if (kind == "string")
    return At<std::string>(*this, member);
  if (kind == "enum" || kind == "comb") {
    // Without the enum file a single value gives the empty text, not its number.
    if (!EnumFileLoads())
      return std::string();
    return CEnumMgr::Instance().GetEnumNameOrDescFromValue(member.strERef, At<int32_t>(*this, member), false);
  }
  if (kind == "bool")
    return BoolToString(At<bool>(*this, member));
  if (kind == "float")
    return FloatToString(At<float>(*this, member), false);
  return std::string();
  RD_DEBUG_CATCH("CClassInfo::AllToStrByMemberVar")
}

void CClassInfo::StrToAllByMemberVar(const std::string& text, ClassMemberInfo& member) {
  RD_DEBUG_TRY
  const std::string& kind = member.strType;
  if (kind == "int") {
    At<int32_t>(*this, member) = StrToNum(text);
  } else if (kind == "string") {
    At<std::string>(*this, member) = text;
  } else if (kind == "enum" || kind == "comb") {
    // Without the enum file the member keeps its old value.
    if (EnumFileLoads()) {
      const int32_t value = CEnumMgr::Instance().GetEnumValueFromNameOrDesc(member.strERef, text, false);
      // Only a comb gets the correction; for an enum a -1 is stored as it is.
      At<int32_t>(*this, member) = kind == "comb" ? CombNotFoundAsZero(value, text) : value;
    }
  } else if (kind == "bool") {
    At<bool>(*this, member) = StrToBool(text);
  } else if (kind == "float") {
    At<float>(*this, member) = StrToFloat(text);
  }
  RD_DEBUG_CATCH("CClassInfo::StrToAllByMemberVar")
}

void CClassInfo::ClearClassVector(const std::string& elementKind, ClassMemberInfo& member) {
  RD_DEBUG_TRY
  if (!VectorOfKind(member, elementKind))
    return;
  // These three kinds share int32_t storage, so one cast serves them all.
  if (elementKind == "int" || elementKind == "enum" || elementKind == "comb")
    At<std::vector<int32_t>>(*this, member).clear();
  else if (elementKind == "float")
    At<std::vector<float>>(*this, member).clear();
  else if (elementKind == "string")
    At<std::vector<std::string>>(*this, member).clear();
  else if (elementKind == "bool")
    At<std::vector<bool>>(*this, member).clear();
  RD_DEBUG_CATCH("CClassInfo::ClearClassVector")
}

void CClassInfo::AddToVector(const std::string& text, const std::string& elementKind, ClassMemberInfo& member,
                             bool toObject) {
  // The kind check guards only the cast into the object. The record's own lists are separate typed
  // fields, so there the element kind alone picks the list.
  RD_DEBUG_TRY
  if (toObject && !VectorOfKind(member, elementKind))
    return;
  if (elementKind == "int" || elementKind == "enum" || elementKind == "comb") {
    int32_t value = 0;
    // A plain "int" never asks for the enum file, as the left test decides first.
    if (elementKind == "int" || !EnumFileLoads()) {
      value = StrToNum(text);
    } else {
      // The enum type comes from strDefault, where AddEnumVector and AddCombVector put it.
      value = CEnumMgr::Instance().GetEnumValueFromNameOrDesc(member.strDefault, text, false);
      if (elementKind == "comb")
        value = CombNotFoundAsZero(value, text);
    }
    (toObject ? At<std::vector<int32_t>>(*this, member) : member.vecInt).push_back(value);
  } else if (elementKind == "string") {
    (toObject ? At<std::vector<std::string>>(*this, member) : member.vecString).push_back(text);
  } else if (elementKind == "bool") {
    (toObject ? At<std::vector<bool>>(*this, member) : member.vecBool).push_back(StrToBool(text));
  } else if (elementKind == "float") {
    (toObject ? At<std::vector<float>>(*this, member) : member.vecFloat).push_back(StrToFloat(text));
  }
  RD_DEBUG_CATCH("CClassInfo::AddToVector")
}

std::string CClassInfo::GetBuffFlag(const std::string* text) {
  RD_DEBUG_TRY
  if (!text)
    return std::string();
  return text->substr(0, 10);
  RD_DEBUG_CATCH("CClassInfo::GetBuffFlag")
}

// ---- text helpers ----

bool StrToBool(std::string text) {
  RemoveChar(text, ' ');
  // Folds only A to Z by hand, so the result does not depend on the locale.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
  return text == "true";
}

std::string BoolToString(bool value) { return value ? "true" : "false"; }

std::string FloatToString(float value, bool) {
  char text[64];
  // Six significant digits drop float noise, so 0.1f gives "0.1", but they also round: 1234567
  // gives "1.23457e+06", which reads back as 1234570.
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}

float StrToFloat(std::string text) {
  std::istringstream in(text);
  // Fixes the decimal point as '.', whatever the program's global locale.
  in.imbue(std::locale::classic());
  float value = 0;
  in >> value;
  // The stream must be asked, not the value: for "1e99" extraction fails but leaves the largest
  // float behind, and the result here is 0. Text after the number is ignored, so "1.5 dB" gives
  // 1.5.
  return in.fail() ? 0.0f : value;
}
