#pragma once

// Attribute ids of the role's property record (CRoleProperty::GetAttr and
// the role-attribute messages), as the windows read them.
namespace RoleAttributeIds {

inline constexpr int kAttrLevel = 0;
inline constexpr int kAttrJob = 1;
inline constexpr int kAttrHp = 2;
inline constexpr int kAttrMaxHp = 3;
inline constexpr int kAttrMp = 4;
inline constexpr int kAttrMaxMp = 5;
inline constexpr int kAttrWeight = 20;
inline constexpr int kAttrMaxWeight = 21;
// The usable cells of the storage and of the advanced storage, after the
// five bag pages' (74 to 78).
inline constexpr int kAttrWareHouseCells = 79;
inline constexpr int kAttrAdvWareHouseCells = 80;

} // namespace RoleAttributeIds
