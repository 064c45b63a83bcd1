/*
 * Turns a built-in table of enumeration names into XML text, gets the process's enumeration tables
 * to read it, and sets or saves described objects by member name. Values arrive as text:
 * SetDescribedMember looks the member up in the object's class description, checks the text
 * against the member's kind and then stores it. The enumeration tables are shared through
 * CEnumMgr::Instance, so LoadMagicEnumHelp has to succeed before enum members are set;
 * WriteMagicTemplate calls it itself.
 */
#include "tools/MagicTemplateWriter.h"

#include <tinyxml.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "Core/Util/StrToNum.h"
#include "Core/Util/StringHelpers.h"
#include "GameBaseLib/Magic/MagicTemplateCL.h"
#include "Platform/Os/SystemPath.h"
#include "Shared/XmlGenCode/EnumMgr.h"
#include "tools/PackageWriter.h"

namespace GameTools {

namespace {

struct MagicEnumItem {
  int32_t value; // not written for flag sets: the n-th flag is bit n
  const char* name;
  const char* desc;
};

struct MagicEnumType {
  const char* kind; // "enum" or "cmob"
  const char* name;
  const char* desc;
  std::vector<MagicEnumItem> items;
};

// The names the program fixes are the defaults of the template record; the
// others are the project's own.
const std::vector<MagicEnumType>& MagicEnumTypes() {
  // Built on the first call and kept until the process ends, so the returned reference stays
  // valid. Values may have gaps (the create styles go from 5 to 7), so they are written out
  // instead of being taken from the position. In the cmob type the order of the items counts as
  // well: moving one changes its bit.
  static const std::vector<MagicEnumType> types = {
      {"enum",
       "eMagicAniType",
       "动画生存方式",
       {{0, "MAGIC_ANITYPE_ONCE", "播放一次后停在最后一帧"},
        {1, "MAGIC_ANITYPE_LOOP", "循环播放"},
        {2, "MAGIC_ANITYPE_ONCEDESTROY", "播放一次后销毁"},
        {3, "MAGIC_ANITYPE_ONCEFADE", "播放一次后半透明销毁"}}},
      {"enum",
       "eMagicAniBlendType",
       "动画混合方式",
       {{0, "MAGIC_ANIBLENDTYPE_NONE", "普通"},
        {1, "MAGIC_ANIBLENDTYPE_ADD", "叠加"},
        {2, "MAGIC_ANIBLENDTYPE_ALPHAADD", "透明叠加"},
        {3, "MAGIC_ANIBLENDTYPE_ONEINVALPHA", "反透明"},
        {4, "MAGIC_ANIBLENDTYPE_ALPHA", "透明"}}},
      {"enum",
       "eMagicAniSortType",
       "动画排序方式",
       {{0, "MAGIC_ANISORTTYPE_NULL", "与角色一起排序"},
        {1, "MAGIC_ANISORTTYPE_SRCFRONT", "施法者身前"},
        {2, "MAGIC_ANISORTTYPE_SRCBEHIND", "施法者身后"},
        {3, "MAGIC_ANISORTTYPE_DSTFRONT", "目标身前"},
        {4, "MAGIC_ANISORTTYPE_DSTBEHIND", "目标身后"},
        {5, "MAGIC_ANISORTTYPE_SORTED", "与角色一起排序"},
        {6, "MAGIC_ANISORTTYPE_TOP", "最上层"},
        {7, "MAGIC_ANISORTTYPE_GROUND", "地面层"},
        {8, "MAGIC_ANISORTTYPE_HIDDEN", "不绘制"}}},
      {"enum",
       "eMagicCreateStyle",
       "特效生成方式",
       {{1, "MAGIC_CREATETYPE_ONECIRCLE", "圆形"},
        {2, "MAGIC_CREATETYPE_ONELINE", "直线"},
        {3, "MAGIC_CREATETYPE_ONEPOINT", "单点"},
        {4, "MAGIC_CREATETYPE_REGION", "区域"},
        {5, "MAGIC_CREATETYPE_FANSHAPE", "扇形"},
        {7, "MAGIC_CREATETYPE_OFFSETPOINT", "偏移点"}}},
      {"cmob",
       "eMagicDestroyOccasion",
       "特效销毁时机",
       {{1, "MAGIC_DESTROYOCCASION_NULL", "无"},
        {2, "MAGIC_DESTROYOCCASION_LIFEEND", "生命期结束"},
        {4, "MAGIC_DESTROYOCCASION_ARRIVE", "到达目标"},
        {8, "MAGIC_DESTROYOCCASION_OUTVIEW", "离开视野"}}},
      {"enum",
       "eMagicPosition",
       "位置",
       {{0, "MAGIC_POSITION_NULL", "对应的请求点"},
        {1, "MAGIC_POSITION_TARGETPOINT", "目标点"},
        {2, "MAGIC_POSITION_SOURCEPOINT", "起始点"},
        {3, "MAGIC_POSITION_SOURCEROLE", "施法者"},
        {4, "MAGIC_POSITION_TARGETROLE", "目标角色"},
        {6, "MAGIC_POSITION_TARGETGRID", "目标点所在格中心"}}},
      {"enum",
       "eMagicFollowType",
       "跟随方式",
       {{0, "MAGIC_FOLLOWTYPE_NONE", "不跟随"},
        {1, "MAGIC_FOLLOWTYPE_SOURCE", "跟随施法者"},
        {2, "MAGIC_FOLLOWTYPE_TARGET", "跟随目标"}}},
      {"enum",
       "eMagicMoveType",
       "运动方式",
       {{0, "MAGIC_MOVETYPE_NONE", "不动"},
        {1, "MAGIC_MOVETYPE_STAY", "原地"},
        {2, "MAGIC_MOVETYPE_TOTARGET", "飞向目标"},
        {3, "MAGIC_MOVETYPE_STRAIGHT", "直线飞过目标"},
        {4, "MAGIC_MOVETYPE_TRACE", "追踪目标"}}},
      {"enum",
       "eMagicCollideType",
       "碰撞方式",
       {{0, "MAGIC_COLLIDETYPE_NONE", "无"},
        {1, "MAGIC_COLLIDETYPE_ROLE", "目标或格上角色(施法者除外)"},
        {2, "MAGIC_COLLIDETYPE_FLYBLOCK", "飞行阻挡"},
        {3, "MAGIC_COLLIDETYPE_FLYBLOCKROLE", "飞行阻挡或角色"},
        {4, "MAGIC_COLLIDETYPE_SELFPLAYER", "本地玩家"},
        {6, "MAGIC_COLLIDETYPE_ANYROLE", "目标或格上任何角色"},
        {7, "MAGIC_COLLIDETYPE_SCOPE", "容差范围内"}}},
      {"enum",
       "eMagicCollideResult",
       "碰撞结果",
       {{0, "MAGIC_COLLIDERESULT_NONE", "无"},
        {1, "MAGIC_COLLIDERESULT_FINISH", "结束"},
        {2, "MAGIC_COLLIDERESULT_STOP", "停止"},
        {4, "MAGIC_COLLIDERESULT_NOMORETEST", "不再检测"}}},
      {"enum",
       "eMagicCreateOccasion",
       "子特效生成时机",
       {{0, "MAGIC_CREATEOCCASION_NONE", "不生成"},
        {2, "MAGIC_CREATEOCCASION_AFTERTIME", "经过时间后"},
        {3, "MAGIC_CREATEOCCASION_CREATE", "创建时"},
        {4, "MAGIC_CREATEOCCASION_DESTROY", "结束时"},
        {7, "MAGIC_CREATEOCCASION_HITROLEONCE", "首次击中角色"},
        {8, "MAGIC_CREATEOCCASION_HITPOINTONCE", "首次击中点"},
        {9, "MAGIC_CREATEOCCASION_CREATEANDDESTROY", "创建时和结束时"},
        {10, "MAGIC_CREATEOCCASION_PERIODIC", "周期"},
        {13, "MAGIC_CREATEOCCASION_HITROLE", "每次击中角色"},
        {14, "MAGIC_CREATEOCCASION_HITPOINT", "每次击中点"}}},
      {"enum",
       "eUseSkillAction",
       "使用技能时的动作",
       {{0, "SKILL_AVATARACTION_NONE", "无"},     {1, "SKILL_AVATARACTION_1", "动作1"},
        {2, "SKILL_AVATARACTION_MOVE", "移动"},   {3, "SKILL_AVATARACTION_HURT", "受击"},
        {4, "SKILL_AVATARACTION_DIE", "死亡"},    {5, "SKILL_AVATARACTION_5", "动作5"},
        {6, "SKILL_AVATARACTION_ATTACK", "攻击"}, {7, "SKILL_AVATARACTION_7", "动作7"},
        {8, "SKILL_AVATARACTION_8", "动作8"},     {9, "SKILL_AVATARACTION_9", "动作9"},
        {10, "SKILL_AVATARACTION_10", "动作10"},  {11, "SKILL_AVATARACTION_11", "动作11"},
        {12, "SKILL_AVATARACTION_12", "动作12"},  {13, "SKILL_AVATARACTION_13", "动作13"},
        {14, "SKILL_AVATARACTION_14", "动作14"},  {15, "SKILL_AVATARACTION_15", "动作15"},
        {16, "SKILL_AVATARACTION_16", "动作16"},  {17, "SKILL_AVATARACTION_17", "动作17"},
        {18, "SKILL_AVATARACTION_18", "动作18"},  {19, "SKILL_AVATARACTION_19", "动作19"},
        {20, "SKILL_AVATARACTION_20", "动作20"},  {21, "SKILL_AVATARACTION_21", "动作21"},
        {22, "SKILL_AVATARACTION_22", "动作22"},  {23, "SKILL_AVATARACTION_23", "动作23"},
        {24, "SKILL_AVATARACTION_24", "动作24"}}},
  };
  return types;
}

// Decimal digits with an optional minus, short enough for 64 bits.
bool IsWholeNumber(const std::string& text) {
  // The minus is skipped only when something follows it, so "-" alone reaches the digit loop and
  // fails there; an empty text fails at the next test. The limit of 12 digits keeps std::stoll in
  // MagicEnumValue from overflowing, but numbers beyond 32 bits still pass and are left to the
  // caller.
  size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
  if (i == text.size() || text.size() - i > 12)
    return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9')
      return false;
  return true;
}

// One element or scalar of an enumeration: a name of the type, or a number
// it names.
bool MagicEnumValue(const std::string& type, const std::string& text, int32_t* value, std::string* error) {
  CEnumMgr& enums = CEnumMgr::Instance();
  if (IsWholeNumber(text)) {
    const int64_t n = std::stoll(text);
    // The range test must come before the cast: 4294967297 has few enough digits to get here and
    // would narrow to 1, which many of the types do name.
    if (n >= INT32_MIN && n <= INT32_MAX &&
        enums.GetEnumNameOrDescFromValue(type, int32_t(n), false) != kEnumNotFound) {
      *value = int32_t(n);
      return true;
    }
  } else {
    // -1 is the answer for an unknown text, so an item whose own value is -1 could not be set by
    // name. The table above holds no negative values.
    const int32_t v = enums.GetEnumValueFromNameOrDesc(type, text, false);
    if (v != -1) {
      *value = v;
      return true;
    }
  }
  *error = "\"" + text + "\" is no value of " + type;
  return false;
}

bool MagicNumberText(const std::string& text, std::string* error) {
  std::string digits = text;
  // One x anywhere makes the text hexadecimal, and it must then start with 0x or 0X and have at
  // least one digit after it. So "0x1F" passes, while "0x", "1x2" and "-0x10" are refused; a minus
  // is possible in decimal only.
  const bool hex = digits.find_first_of("xX") != std::string::npos;
  if (hex ? digits.size() > 2 && (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) &&
                digits.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos
          : IsWholeNumber(digits))
    return true;
  *error = "\"" + text + "\" is no number";
  return false;
}

} // namespace

std::string MagicEnumHelpText() {
  TiXmlDocument doc;
  // InsertEndChild stores a copy of the node it is given. Each element below is therefore
  // completed, attributes and children included, before it is inserted; a change made to the local
  // object afterwards would not reach the document.
  doc.InsertEndChild(TiXmlDeclaration("1.0", "GB2312", "yes"));
  TiXmlElement root("MagicEnumHelp");
  root.SetAttribute("enumfile", "MagicEnumHelp");
  root.SetAttribute("desc", "特效枚举定义");
  for (const MagicEnumType& type : MagicEnumTypes()) {
    TiXmlElement element("enum");
    element.SetAttribute("type", type.kind);
    element.SetAttribute("name", type.name);
    element.SetAttribute("desc", type.desc);
    for (const MagicEnumItem& item : type.items) {
      TiXmlElement data("data");
      data.SetAttribute("name", item.name);
      data.SetAttribute("desc", item.desc);
      // Flag sets carry no value, so the place in the list has to tell the bit:
      // MAGIC_DESTROYOCCASION_ARRIVE is third, which is bit 2 and matches the 4 in the table.
      if (std::string(type.kind) == "enum")
        data.SetAttribute("value", item.value);
      element.InsertEndChild(data);
    }
    root.InsertEndChild(element);
  }
  doc.InsertEndChild(root);
  TiXmlPrinter printer;
  doc.Accept(&printer);
  // The characters belong to the printer, so they are copied into the returned string before the
  // printer goes out of scope.
  return printer.CStr();
}

bool WriteMagicEnumHelp(const std::string& programPath) {
  const std::string text = MagicEnumHelpText();
  return WriteBytes(programPath, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool LoadMagicEnumHelp() {
  CEnumMgr& enums = CEnumMgr::Instance();
  // The key is the file name in lower case, unlike the name the file is written under. A file
  // already held under it is kept, whatever its content, and the table above is then not loaded.
  if (enums.Files().count("magicenumhelp.xml"))
    return true;
  std::error_code ec;
  // The process id keeps the scratch folders of tools running side by side apart; with a shared
  // folder, the remove_all of one could delete the file another is about to read. The error code
  // makes these calls report instead of throw, and the result rests on the write and the load
  // alone.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path(ec) / ("magic-enums-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir, ec);
  const std::string path = Os::FromSystemPath((dir / "MagicEnumHelp.xml").string());
  // The file is loaded only if it was written, and it has to exist until LoadXML returns. The
  // outcome is kept in a variable so that the folder is removed after a failure too.
  const bool loaded = WriteMagicEnumHelp(path) && enums.LoadXML(path, false) != nullptr;
  std::filesystem::remove_all(dir, ec);
  return loaded;
}

bool SetMagicMember(CMagicTemplateCL& tpl, const std::string& name, const std::string& value, std::string* error) {
  return SetDescribedMember(tpl.m_ClassInfo, name, value, error);
}

bool SetDescribedMember(CClassInfo& info, const std::string& name, const std::string& value, std::string* error) {
  const int32_t index = info.GetMemberIdxByName(name);
  if (index < 0) {
    *error = "no member " + name;
    return false;
  }
  ClassMemberInfo& member = info.m_MemberList[size_t(index)];
  // The kind decides where the enumeration's type name is found. For a single enum it is strERef;
  // for a vector strERef is the kind of the elements, and an enum vector has its type name in
  // strDefault.
  const std::string& kind = member.strType;
  if (kind == "vector") {
    // An empty text skips the split, so it gives no elements at all, whatever SplitByChar would
    // make of it.
    std::vector<std::string> parts;
    if (!value.empty())
      SplitByChar(value, &parts, ',');
    const std::string& element = member.strERef;
    // Checked first: a bad element leaves the member as it was.
    std::vector<int32_t> enumValues;
    for (const std::string& part : parts) {
      if (element == "int" && !MagicNumberText(part, error))
        return false;
      if (element == "bool" && part != "true" && part != "false") {
        *error = "\"" + part + "\" is neither true nor false";
        return false;
      }
      int32_t v = 0;
      if (element == "enum" && !MagicEnumValue(member.strDefault, part, &v, error))
        return false;
      // One entry is added per part, 0 for elements that are not enums, so that enumValues[i]
      // belongs to parts[i] in the loop that stores them.
      enumValues.push_back(v);
    }
    // No part is refused from here on. The old elements have to go first, since the loop below
    // only appends.
    info.ClearClassVector(element, member);
    for (size_t i = 0; i < parts.size(); ++i) {
      // Enum elements were already converted to numbers and are pushed straight into the member's
      // storage, a vector of int32_t. The other kinds are handed over as text for the class
      // description to convert.
      if (element == "enum")
        static_cast<std::vector<int32_t>*>(info.ValueAddress(member))->push_back(enumValues[i]);
      else
        info.AddToVector(parts[i], element, member, true);
    }
    return true;
  }
  if (kind == "enum") {
    // Converted into a local first, so that a refused value leaves the member as it was.
    int32_t v = 0;
    if (!MagicEnumValue(member.strERef, value, &v, error))
      return false;
    *static_cast<int32_t*>(info.ValueAddress(member)) = v;
    return true;
  }
  // Only int and bool texts are checked here; members of the remaining kinds go to
  // StrToAllByMemberVar as they are.
  if (kind == "int" && !MagicNumberText(value, error))
    return false;
  if (kind == "bool" && value != "true" && value != "false") {
    *error = "\"" + value + "\" is neither true nor false";
    return false;
  }
  info.StrToAllByMemberVar(value, member);
  return true;
}

bool WriteMagicTemplate(CMagicTemplateCL& tpl, const std::string& programPath) {
  // Nothing is saved when the enumeration file could not be loaded, because the second call is
  // then skipped.
  return LoadMagicEnumHelp() && CClassInfo::SaveXML(programPath, &tpl.m_ClassInfo, false, true);
}

} // namespace GameTools
