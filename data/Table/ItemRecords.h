#pragma once
// Records of the item tables: items, refining levels and suits. Each list
// below is the record's ".db" layout too. ItemRecord::Suit is the item's suit
// id; SuitRecord's Att1 and Att6 are 8-bit while its other Att fields are
// 16-bit, as the files have them.
#include "data/Table/RecordLayout.h"

// clang-format off
#define DB_ITEM_FIELDS(R, X)            \
  X(R, 0, 2, Id, U16)                   \
  X(R, 2, 20, Name, Text)               \
  X(R, 22, 20, KeyName, Text)           \
  X(R, 42, 1, Type, U8)                 \
  X(R, 43, 1, SubType, U8)              \
  X(R, 44, 1, WeaponType, U8)           \
  X(R, 45, 1, JuJuType, U8)             \
  X(R, 46, 2, LogicType, U16)           \
  X(R, 48, 2, LogicSubType, U16)        \
  X(R, 50, 2, LS2, U16)                 \
  X(R, 52, 1, ShopType, U8)             \
  X(R, 53, 1, SaveLog, U8)              \
  X(R, 54, 1, Color, U8)                \
  X(R, 56, 2, Quality, U16)             \
  X(R, 60, 4, BigIcon, I32)             \
  X(R, 64, 4, TipsIcon, I32)            \
  X(R, 68, 4, Icon, I32)                \
  X(R, 72, 4, DropIcon, I32)            \
  X(R, 76, 2, AvatarMan, U16)           \
  X(R, 78, 2, AvatarWomen, U16)         \
  X(R, 80, 2, WingAvatarMan, U16)       \
  X(R, 82, 2, WingAvatarWomen, U16)     \
  X(R, 84, 2, ShadowAvatarMan, U16)     \
  X(R, 86, 2, ShadowAvatarWomen, U16)   \
  X(R, 88, 200, Brief, Text)            \
  X(R, 288, 200, Desc, Text)            \
  X(R, 488, 200, NaQiSound, Text)       \
  X(R, 688, 200, FangXiaSound, Text)    \
  X(R, 888, 200, ShiYongSound, Text)    \
  X(R, 1088, 200, DiaoLuoSound, Text)   \
  X(R, 1288, 200, CutSound, Text)       \
  X(R, 1488, 200, HitSound, Text)       \
  X(R, 1688, 4, SelfWeight, I32)        \
  X(R, 1692, 4, Durability, I32)        \
  X(R, 1696, 1, DurZeroAutoDel, U8)     \
  X(R, 1698, 2, Stack, U16)             \
  X(R, 1700, 1, BindType, U8)           \
  X(R, 1701, 1, Tradable, U8)           \
  X(R, 1704, 4, SpeDrop, I32)           \
  X(R, 1708, 1, TipDrop, U8)            \
  X(R, 1709, 1, TipSell, U8)            \
  X(R, 1710, 1, Confirmation, U8)       \
  X(R, 1712, 2, UseCount, U16)          \
  X(R, 1714, 1, UseZeroAutoDel, U8)     \
  X(R, 1716, 2, Level, U16)             \
  X(R, 1718, 1, Job, U8)                \
  X(R, 1719, 1, Gender, U8)             \
  X(R, 1720, 4, PhyLimit, I32)          \
  X(R, 1724, 4, MagLimit, I32)          \
  X(R, 1728, 4, TaoLimit, I32)          \
  X(R, 1732, 2, Effect, U16)            \
  X(R, 1734, 1, Dropable, U8)           \
  X(R, 1735, 1, Storable, U8)           \
  X(R, 1736, 1, Repairable, U8)         \
  X(R, 1737, 1, Sellable, U8)           \
  X(R, 1738, 1, CanAuction, U8)         \
  X(R, 1739, 1, CanPurchase, U8)        \
  X(R, 1740, 1, CanShortcut, U8)        \
  X(R, 1744, 4, TimeLimit, I32)         \
  X(R, 1748, 1, UseAbsTime, U8)         \
  X(R, 1749, 1, TimeUpAutoDel, U8)      \
  X(R, 1750, 1, Track, U8)              \
  X(R, 1751, 20, Script, Text)          \
  X(R, 1772, 2, Suit, U16)              \
  X(R, 1774, 1, Identify, U8)           \
  X(R, 1775, 1, CanUnEquip, U8)         \
  X(R, 1776, 1, Drillable, U8)          \
  X(R, 1778, 2, MaxDrill, U16)          \
  X(R, 1780, 1, CanEnhance, U8)         \
  X(R, 1781, 1, CanRefine, U8)          \
  X(R, 1784, 4, RefineCostDur, I32)     \
  X(R, 1788, 1, BagSize, U8)            \
  X(R, 1789, 1, WarehouseSize, U8)      \
  X(R, 1790, 2, SkillId, U16)           \
  X(R, 1792, 4, HP, I32)                \
  X(R, 1796, 4, MP, I32)                \
  X(R, 1800, 4, MaxPhyDef, I32)         \
  X(R, 1804, 4, MinPhyDef, I32)         \
  X(R, 1808, 4, MaxMagDef, I32)         \
  X(R, 1812, 4, MinMagDef, I32)         \
  X(R, 1816, 4, MaxPhyAtk, I32)         \
  X(R, 1820, 4, MinPhyAtk, I32)         \
  X(R, 1824, 4, MaxMagAtk, I32)         \
  X(R, 1828, 4, MinMagAtk, I32)         \
  X(R, 1832, 4, MaxTaoAtk, I32)         \
  X(R, 1836, 4, MinTaoAtk, I32)         \
  X(R, 1840, 4, EA1, I32)               \
  X(R, 1844, 4, EA2, I32)               \
  X(R, 1848, 4, EA3, I32)               \
  X(R, 1852, 4, EA4, I32)               \
  X(R, 1856, 4, EA5, I32)               \
  X(R, 1860, 4, ED1, I32)               \
  X(R, 1864, 4, ED2, I32)               \
  X(R, 1868, 4, ED3, I32)               \
  X(R, 1872, 4, ED4, I32)               \
  X(R, 1876, 4, ED5, I32)               \
  X(R, 1880, 2, Weight, U16)            \
  X(R, 1882, 2, EquipWeight, U16)       \
  X(R, 1884, 4, Brawn, I32)             \
  X(R, 1888, 1, Hit, U8)                \
  X(R, 1889, 1, Miss, U8)               \
  X(R, 1890, 1, MagMiss, U8)            \
  X(R, 1891, 1, Burst, U8)              \
  X(R, 1892, 1, LC, U8)                 \
  X(R, 1893, 1, MoveSpeed, U8)          \
  X(R, 1894, 1, AttackSpeed, U8)        \
  X(R, 1895, 1, Poison, U8)             \
  X(R, 1896, 1, HPRec, U8)              \
  X(R, 1897, 1, MPRec, U8)              \
  X(R, 1898, 1, Intensity, U8)          \
  X(R, 1900, 2, SuckHp, U16)            \
  X(R, 1902, 2, SuckHpPct, U16)         \
  X(R, 1904, 2, SuckMaxHpPct, U16)      \
  X(R, 1906, 2, SuckMp, U16)            \
  X(R, 1908, 2, SuckMpPct, U16)         \
  X(R, 1910, 2, SuckMaxMpPct, U16)      \
  X(R, 1912, 2, RefPhy, U16)            \
  X(R, 1914, 2, RefPhyPct, U16)         \
  X(R, 1916, 2, RefMag, U16)            \
  X(R, 1918, 2, RefMagPct, U16)         \
  X(R, 1920, 2, ImmMag, U16)            \
  X(R, 1922, 2, ImmMagPct, U16)         \
  X(R, 1924, 2, ImmPhy, U16)            \
  X(R, 1926, 2, ImmPhyPct, U16)         \
  X(R, 1928, 2, IsPhyImm, U16)          \
  X(R, 1930, 2, IsMagImm, U16)          \
  X(R, 1932, 4, SellPrice, I32)         \
  X(R, 1936, 4, BuyPrice, I32)          \
  X(R, 1940, 1, Bundle, U8)             \
  X(R, 1942, 2, BundleDstId, U16)       \
  X(R, 1944, 2, BuffId1, U16)           \
  X(R, 1946, 2, BuffId2, U16)           \
  X(R, 1948, 2, BuffId3, U16)           \
  X(R, 1950, 2, BuffId4, U16)           \
  X(R, 1952, 2, Rate, U16)              \
  X(R, 1954, 1, GemType, U8)            \
  X(R, 1956, 4, GemMatch, I32)          \
  X(R, 1960, 2, GemAtt1, U16)           \
  X(R, 1964, 4, GemAttValue1, I32)      \
  X(R, 1968, 4, GemWarrior, I32)        \
  X(R, 1972, 4, GemMage, I32)           \
  X(R, 1976, 4, GemTao, I32)            \
  X(R, 1980, 1, GemLevel, U8)           \
  X(R, 1981, 1, GemSynthesisLevel, U8)  \
  X(R, 1982, 1, GemDigLevel, U8)        \
  X(R, 1984, 2, SynthesisId, U16)       \
  X(R, 1986, 1, WhetherShowinHack, U8)  \
  X(R, 1987, 1, WhetherPick, U8)        \
  X(R, 1988, 1, WhetherShowinEarth, U8) \
  X(R, 1989, 1, WhetherAcuraTip, U8)    \
  X(R, 1990, 2, E1, U16)                \
  X(R, 1992, 2, E2, U16)                \
  X(R, 1994, 2, E3, U16)
// clang-format on
DB_RECORD(ItemRecord, 1996, DB_ITEM_FIELDS)

// clang-format off
#define DB_ITEM_REFINE_FIELDS(R, X) \
  X(R, 0, 4, Level, I32)            \
  X(R, 4, 4, Att1, I32)             \
  X(R, 8, 4, AttValue1, I32)        \
  X(R, 12, 4, Att2, I32)            \
  X(R, 16, 4, AttValue2, I32)       \
  X(R, 20, 4, Att3, I32)            \
  X(R, 24, 4, AttValue3, I32)       \
  X(R, 28, 4, Att4, I32)            \
  X(R, 32, 4, AttValue4, I32)       \
  X(R, 36, 4, Att5, I32)            \
  X(R, 40, 4, AttValue5, I32)       \
  X(R, 44, 4, Att6, I32)            \
  X(R, 48, 4, AttValue6, I32)       \
  X(R, 52, 4, Att7, I32)            \
  X(R, 56, 4, AttValue7, I32)       \
  X(R, 60, 4, Att8, I32)            \
  X(R, 64, 4, AttValue8, I32)       \
  X(R, 68, 4, Att9, I32)            \
  X(R, 72, 4, AttValue9, I32)       \
  X(R, 76, 4, Att10, I32)           \
  X(R, 80, 4, AttValue10, I32)      \
  X(R, 84, 4, Icon, I32)
// clang-format on
DB_RECORD(ItemRefineRecord, 88, DB_ITEM_REFINE_FIELDS)

// clang-format off
#define DB_SUIT_FIELDS(R, X)    \
  X(R, 0, 2, Id, U16)           \
  X(R, 2, 20, Name, Text)       \
  X(R, 22, 20, KeyName, Text)   \
  X(R, 42, 1, AttSize1, U8)     \
  X(R, 43, 1, Att1, U8)         \
  X(R, 44, 4, AttValue1, I32)   \
  X(R, 48, 1, AttSize2, U8)     \
  X(R, 50, 2, Att2, U16)        \
  X(R, 52, 4, AttValue2, I32)   \
  X(R, 56, 1, AttSize3, U8)     \
  X(R, 58, 2, Att3, U16)        \
  X(R, 60, 4, AttValue3, I32)   \
  X(R, 64, 1, AttSize4, U8)     \
  X(R, 66, 2, Att4, U16)        \
  X(R, 68, 4, AttValue4, I32)   \
  X(R, 72, 1, AttSize5, U8)     \
  X(R, 74, 2, Att5, U16)        \
  X(R, 76, 4, AttValue5, I32)   \
  X(R, 80, 1, AttSize6, U8)     \
  X(R, 81, 1, Att6, U8)         \
  X(R, 84, 4, AttValue6, I32)   \
  X(R, 88, 1, AttSize7, U8)     \
  X(R, 90, 2, Att7, U16)        \
  X(R, 92, 4, AttValue7, I32)   \
  X(R, 96, 1, AttSize8, U8)     \
  X(R, 98, 2, Att8, U16)        \
  X(R, 100, 4, AttValue8, I32)  \
  X(R, 104, 1, AttSize9, U8)    \
  X(R, 106, 2, Att9, U16)       \
  X(R, 108, 4, AttValue9, I32)  \
  X(R, 112, 1, AttSize10, U8)   \
  X(R, 114, 2, Att10, U16)      \
  X(R, 116, 4, AttValue10, I32) \
  X(R, 120, 1, ESize1, U8)      \
  X(R, 122, 2, E1, U16)         \
  X(R, 124, 1, ESize2, U8)      \
  X(R, 126, 2, E2, U16)         \
  X(R, 128, 1, ESize3, U8)      \
  X(R, 130, 2, E3, U16)
// clang-format on
DB_RECORD(SuitRecord, 132, DB_SUIT_FIELDS)
