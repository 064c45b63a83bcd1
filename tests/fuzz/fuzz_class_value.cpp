// Class-description XML of any text through CClassInfo::LoadValue into an
// object with a member of every kind and a vector of every element kind,
// then every member back to text. The first byte picks the class number
// and the version switch; the rest is the text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Os/SystemPath.h"
#include "Shared/XmlGenCode/ClassInfo.h"
#include "Shared/XmlGenCode/EnumMgr.h"

namespace {

struct Fuzzed {
  int32_t m_nInt = 0;
  std::string m_strText;
  bool m_bFlag = false;
  float m_fValue = 0;
  int32_t m_eKind = 0;
  int32_t m_eFlags = 0;
  std::vector<int32_t> m_Ints;
  std::vector<std::string> m_Texts;
  std::vector<bool> m_Flags;
  std::vector<float> m_Values;
  std::vector<int32_t> m_Kinds;
  std::vector<int32_t> m_FlagSets;
  CClassInfo m_ClassInfo;

  Fuzzed() {
    CClassInfo& c = m_ClassInfo;
    c.SetClass(1, "", "Fuzzed.h", "Fuzzed", "FuzzEnum.xml", "");
    c.AddGroup("g", "");
    CLASS_MEMBER(c, m_nInt, "", "");
    CLASS_MEMBER(c, m_strText, "", "");
    CLASS_MEMBER(c, m_bFlag, "", "");
    CLASS_MEMBER(c, m_fValue, "", "");
    c.AddEnumMember(m_eKind, "eKind", "m_eKind", "", "");
    c.AddCombMember(m_eFlags, "eFlags", "m_eFlags", "", "");
    CLASS_MEMBER(c, m_Ints, "", "");
    CLASS_MEMBER(c, m_Texts, "", "");
    CLASS_MEMBER(c, m_Flags, "", "");
    CLASS_MEMBER(c, m_Values, "", "");
    c.AddEnumVector(m_Kinds, "eKind", "m_Kinds", "");
    c.AddCombVector(m_FlagSets, "eFlags", "m_FlagSets", "");
  }
};

// The enum file the descriptions name, loaded once into the process-wide
// tables from a scratch file that is removed at once.
bool LoadEnums() {
  const std::filesystem::path system =
      std::filesystem::temp_directory_path() / ("FuzzEnum_" + std::to_string(getpid())) / "FuzzEnum.xml";
  std::error_code ec;
  std::filesystem::create_directories(system.parent_path(), ec);
  if (FILE* file = std::fopen(system.c_str(), "wb")) {
    std::fputs(
        "<r><enum type=\"enum\" name=\"eKind\"><data name=\"A\" value=\"\"/><data name=\"B\" value=\"5\"/>"
        "</enum><enum type=\"cmob\" name=\"eFlags\"><data name=\"X\"/><data name=\"Y\"/></enum></r>",
        file);
    std::fclose(file);
  }
  const bool loaded = CEnumMgr::Instance().LoadXML(Os::FromSystemPath(system.string()), true) != nullptr;
  std::filesystem::remove_all(system.parent_path(), ec);
  return loaded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool enumsLoaded = LoadEnums();
  (void)enumsLoaded;
  if (size < 1)
    return 0;
  g_bCheckClassVer = data[0] & 0x80;
  const int32_t classNo = int32_t(data[0] & 0x03);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  Fuzzed object;
  object.m_ClassInfo.LoadValue(&text, classNo);
  for (const ClassMemberInfo& member : object.m_ClassInfo.m_MemberList)
    object.m_ClassInfo.AllToStrByMemberVar(member.strType, member);
  for (const std::string& t : object.m_Texts)
    (void)t.size();
  return 0;
}
