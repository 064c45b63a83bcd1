/*
 * Calls AddGlobal in a fixed order with the two string entries last, so both variants begin with
 * the same three calls.
 */
#include "data/Setting/SettingGlobals.h"

#include "Shared/XmlGenCode/ClassInfo.h"

void AddSettingGlobals(CClassInfo& info, bool withStdString) {
  info.AddGlobal("include", "wtypes.h", "");
  info.AddGlobal("include", "GlobalDefs.h", "公用函数");
  info.AddGlobal("include", "ClassInfo.h", "类自生成所需");
  if (withStdString) {
    info.AddGlobal("includestd", "string", "");
    info.AddGlobal("using", "std::string", "使用std中的名字string");
  }
}
