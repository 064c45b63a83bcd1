#pragma once
// The global list the settings classes write at the head of their files
// (include lines for the code generator): the first three entries, or all
// five with the standard string entries.
class CClassInfo;

void AddSettingGlobals(CClassInfo& info, bool withStdString);
