#pragma once
// The run-time description of a generated data class (settings, magic and
// skill templates): its names, its member groups and one record per member
// with the member's kind and where it lies in the object. With it any such
// object converts member by member to text and back, and saves itself to or
// loads itself from a class-description XML file, with no code of its own.
//
// Declaring a described class: the members, then one CClassInfo member; the
// constructor fills the description once (by convention in InitClassInfo):
//
//   struct GameAudioSetting {
//     bool m_bAllMute = false;
//     int32_t m_nBGMVol = 50;
//     std::vector<bool> m_Switches;
//     CClassInfo m_ClassInfo;
//
//     GameAudioSetting() { InitClassInfo(); }
//     void InitClassInfo() {
//       CClassInfo& c = m_ClassInfo;
//       c.SetClass(1, "游戏音效配置", "GameAudioSetting.h", "GameAudioSetting", "", "");
//       c.AddGlobal("include", "GlobalDefs.h", "公用函数");
//       c.AddGroup("AudioSetting", "");              // the next member opens it
//       CLASS_MEMBER(c, m_bAllMute, "false", "全部静音"); // kind from the type: "bool"
//       CLASS_MEMBER(c, m_nBGMVol, "50", "背景音乐音量");  // "int"
//       CLASS_MEMBER(c, m_Switches, "", "");          // "vector" of "bool"
//     }
//   };
//
// Kinds follow the member's C++ type: int32_t "int", std::string "string",
// bool "bool", float "float", std::vector of those "vector" with that
// element kind. Enumerations are int32_t members (or vectors of them)
// registered with AddEnumMember / AddCombMember / AddEnumVector /
// AddCombVector and the enum type's name; the description's eref names the
// enum file (CEnumMgr). A member added before any group belongs to none and
// is never written. A description records each member by its distance from
// the description itself, so the owner may be copied or moved with its
// default operations: the copy's description describes the copy. Members
// must lie in the same object as the description.
//
// Conversions (by kind): "int" decimal text, read with StrToNum (hexadecimal
// when the text holds an x); "bool" "true"/"false", read true only for
// "true" in any case with blanks anywhere; "float" six significant digits
// (%g), read as a decimal number; "enum" the item's name; "comb" the set
// flags' names joined by "|" ("Enum_Not_Found" for 0, which reads back as
// 0); "vector" and unknown kinds the empty text, and nothing is stored.
// A text that holds no number reads as 0.
//
// XML files (SaveXML / LoadValue): see ClassInfoXml.cpp's layout comment.
// LoadValue reads members by name wherever they stand; members missing
// from the file keep their values; an element whose type (or vector element
// kind) differs from the member's is skipped; a vector element replaces the
// whole vector. While g_bCheckClassVer is on, a file's root "ver" must equal
// the description's version. Nothing is rolled back when a load fails half
// way.
//
// Failures: every operation runs under the debugger-output catch-all
// (DebugCatchAll.h): an exception leaves one line per method it passes and
// is thrown on. LoadValue adds the line "CClassInfo::LoadValue 错误: 读取
// [<path or first 10 bytes of the text>], 第 <n> 个Class" before its own.
//
// Not thread-safe: descriptions and objects belong to the game thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

// While on (from program start), LoadValue accepts a file only when its
// root "ver" equals the description's version. The template loaders switch
// it off.
extern bool g_bCheckClassVer;

struct ClassGlobalData {
  std::string strType; // "include", "includestd", "using"
  std::string strName;
  std::string strDesc;
};

struct ClassGroupInfo {
  std::string strName;
  std::string strDesc;
};

struct ClassMemberInfo {
  int32_t nGroupIdx = -1;  // the group this member opens; -1: continues the one before
  std::string strType;     // the member kind keyword
  std::string strERef;     // enum type name ("enum", "comb"); element kind ("vector")
  std::string strName;     // the member's name, the key of the look-up by name
  std::string strDefault;  // default text; for vectors of enums: the enum type name
  std::string strDesc;     // description text
  ptrdiff_t valueOffset{}; // where the member lies, from the description's address
  // The record's own element lists (vector operations with toObject false).
  std::vector<int32_t> vecInt; // "int", "enum" and "comb" elements
  std::vector<std::string> vecString;
  std::vector<bool> vecBool;
  std::vector<float> vecFloat;
};

class CClassInfo {
public:
  // ---- description ----
  int32_t m_nVersion = 0;
  std::string m_strFileDesc;
  std::string m_strClassFile;
  std::string m_strClassName;
  std::string m_strERef; // the enum file of "enum" and "comb" members
  std::string m_strClassDesc;
  std::vector<ClassGlobalData> m_GlobalList; // for the code generator; written, never read
  std::vector<ClassGroupInfo> m_GroupList;
  std::vector<ClassMemberInfo> m_MemberList; // group by group

  // ---- registration (the owner's constructor) ----
  void SetClass(int32_t version, std::string fileDesc, std::string classFile, std::string className, std::string eref,
                std::string classDesc);
  void AddGlobal(std::string type, std::string name, std::string desc);
  // A new group; the next member added opens it.
  void AddGroup(std::string name, std::string desc);
  void AddMember(int32_t& member, std::string name, std::string defaultText, std::string desc);
  void AddMember(std::string& member, std::string name, std::string defaultText, std::string desc);
  void AddMember(bool& member, std::string name, std::string defaultText, std::string desc);
  void AddMember(float& member, std::string name, std::string defaultText, std::string desc);
  void AddMember(std::vector<int32_t>& member, std::string name, std::string defaultText, std::string desc);
  void AddMember(std::vector<std::string>& member, std::string name, std::string defaultText, std::string desc);
  void AddMember(std::vector<bool>& member, std::string name, std::string defaultText, std::string desc);
  void AddMember(std::vector<float>& member, std::string name, std::string defaultText, std::string desc);
  void AddEnumMember(int32_t& member, std::string enumType, std::string name, std::string defaultText,
                     std::string desc);
  void AddCombMember(int32_t& member, std::string enumType, std::string name, std::string defaultText,
                     std::string desc);
  void AddEnumVector(std::vector<int32_t>& member, std::string enumType, std::string name, std::string desc);
  void AddCombVector(std::vector<int32_t>& member, std::string enumType, std::string name, std::string desc);

  // Where the member's value lies in the object.
  void* ValueAddress(const ClassMemberInfo& member) const;

  // ---- conversions ----
  // The index of the first member of that name; -1 for the empty name or
  // none.
  int32_t GetMemberIdxByName(const std::string& name);
  // The member's value as text by the kind given, which is the member's own
  // (any other kind reads nothing and gives the empty text).
  std::string AllToStrByMemberVar(const std::string& kind, const ClassMemberInfo& member);
  // Stores the text's value into the member by the member's own kind.
  void StrToAllByMemberVar(const std::string& text, ClassMemberInfo& member);
  // Empties the object's vector, taken as a vector of that element kind.
  void ClearClassVector(const std::string& elementKind, ClassMemberInfo& member);
  // Appends the text's value to the object's vector, or to the record's own
  // list when toObject is false. Without an enum file an "enum" or "comb"
  // element is read as a number, as the writer then writes it.
  void AddToVector(const std::string& text, const std::string& elementKind, ClassMemberInfo& member, bool toObject);
  // A short label of a text for messages: empty for null, else at most its
  // first 10 bytes.
  static std::string GetBuffFlag(const std::string* text);

  // ---- XML files ----
  // Writes the description's object to a new file at the path (program
  // form). Without values every "value" is empty and vectors have no
  // elements; without the instance only the head is written. False when the
  // document cannot be built or the file cannot be written.
  static bool SaveXML(std::string path, CClassInfo* info, bool withoutValues, bool withInstance);
  // The bytes SaveXML writes, into `out` (emptied first; its storage is
  // kept, so a caller that saves often keeps one buffer). Printed straight
  // from the object: the same text as TinyXML's printer makes of the
  // document DoSaveXML builds. False without a description.
  static bool PrintXML(std::string& out, CClassInfo* info, bool withoutValues, bool withInstance);
  static bool DoSaveXML(TiXmlDocument* doc, CClassInfo* info, bool withoutValues, bool withInstance);
  bool MakeXmlHead(TiXmlDocument* doc);
  bool AddInstanceToXml(TiXmlElement* parent, bool withoutValues);
  void AddVecToXML(TiXmlElement* data, const std::string& elementKind, ClassMemberInfo& member, bool fromObject);

  // Reads the values of the classNo-th "class" element (from 1) into the
  // object. False when the file (or text) does not parse, has no element,
  // fails the version check, has too few classes or another class name.
  bool LoadValue(std::string path, int32_t classNo);
  bool LoadValue(const std::string* text, int32_t classNo);
  bool DoLoadValue(TiXmlDocument* doc, int32_t classNo);
  bool LoadInstanceFromXmlByMembName(TiXmlElement* root, int32_t classNo);

  // The enum file of the description is loaded (from the cache as a rule).
  bool EnumFileLoads() const;

private:
  void Add(void* member, std::string type, std::string eref, std::string name, std::string defaultText,
           std::string desc);

  // The group the next member opens, or -1.
  int32_t m_nPendingGroup = -1;
};

// Registers a member under its own name: CLASS_MEMBER(info, m_nVol, "50", "音量").
#define CLASS_MEMBER(info, member, defaultText, desc) (info).AddMember((member), #member, (defaultText), (desc))

// Free text helpers of the conversions.
bool StrToBool(std::string text);
std::string BoolToString(bool value);
// hex changes nothing for a float: the text is always decimal.
std::string FloatToString(float value, bool hex = false);
float StrToFloat(std::string text);
