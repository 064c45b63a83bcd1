#pragma once
// Records of the world place tables: regions (six tables share RegionRecord),
// jump points, monster and NPC placement, world-map and map-window icons,
// maps and castles. Each list below is the record's ".db" layout too.
//   RegionRecord: a rectangle of cells on the map named KeyName.
//   JumpRecord: from a rectangle on from_map to one on to_map.
//   MonsInfoRecord: a monster (KeyName) placed on map_name; Text is the row
//     element's own text.
//   MapRecord: KeyName is the key by which the other tables name a map; the
//     four 256-byte texts keep their inner format for their readers.
#include "data/Table/RecordLayout.h"

// clang-format off
#define DB_REGION_FIELDS(R, X) \
  X(R, 0, 20, KeyName, Text)   \
  X(R, 20, 4, left, I32)       \
  X(R, 24, 4, top, I32)        \
  X(R, 28, 4, width, I32)      \
  X(R, 32, 4, height, I32)
// clang-format on
DB_RECORD(RegionRecord, 36, DB_REGION_FIELDS)

// clang-format off
#define DB_JUMP_FIELDS(R, X)     \
  X(R, 0, 100, from_map, Text)   \
  X(R, 100, 4, from_left, I32)   \
  X(R, 104, 4, from_top, I32)    \
  X(R, 108, 4, from_width, I32)  \
  X(R, 112, 4, from_height, I32) \
  X(R, 116, 100, to_map, Text)   \
  X(R, 216, 4, to_left, I32)     \
  X(R, 220, 4, to_top, I32)      \
  X(R, 224, 4, to_width, I32)    \
  X(R, 228, 4, to_height, I32)   \
  X(R, 232, 4, jump_pic, I32)    \
  X(R, 236, 4, ShowEffect, I32)
// clang-format on
DB_RECORD(JumpRecord, 240, DB_JUMP_FIELDS)

// clang-format off
#define DB_MONS_INFO_FIELDS(R, X)   \
  X(R, 0, 20, map_name, Text)       \
  X(R, 20, 20, KeyName, Text)       \
  X(R, 40, 4, image, I32)           \
  X(R, 44, 4, x, I32)               \
  X(R, 48, 4, y, I32)               \
  X(R, 52, 1000, Text, ElementText)
// clang-format on
DB_RECORD(MonsInfoRecord, 1052, DB_MONS_INFO_FIELDS)

// clang-format off
#define DB_NPC_GEN_FIELDS(R, X) \
  X(R, 0, 4, x, I32)            \
  X(R, 4, 4, y, I32)            \
  X(R, 8, 20, KeyName, Text)    \
  X(R, 28, 20, map_name, Text)  \
  X(R, 48, 4, direction, I32)   \
  X(R, 52, 4, r, I32)           \
  X(R, 56, 4, AddToMap, I32)    \
  X(R, 60, 4, color, I32)
// clang-format on
DB_RECORD(NpcGenRecord, 64, DB_NPC_GEN_FIELDS)

// clang-format off
#define DB_WORLD_ICON_FIELDS(R, X) \
  X(R, 0, 4, Id, I32)              \
  X(R, 4, 20, KeyName, Text)       \
  X(R, 24, 4, Icon, I32)           \
  X(R, 28, 20, BtnName, Text)      \
  X(R, 48, 4, PosX, I32)           \
  X(R, 52, 4, PosY, I32)
// clang-format on
DB_RECORD(WorldIconRecord, 56, DB_WORLD_ICON_FIELDS)

// clang-format off
#define DB_MAPICON_FIELDS(R, X) \
  X(R, 0, 4, Id, I32)           \
  X(R, 4, 20, KeyName, Text)    \
  X(R, 24, 20, JumpName, Text)  \
  X(R, 44, 4, MapX, I32)        \
  X(R, 48, 4, MapY, I32)
// clang-format on
DB_RECORD(MapiconRecord, 52, DB_MAPICON_FIELDS)

// clang-format off
#define DB_MAP_FIELDS(R, X)       \
  X(R, 0, 2, Id, U16)             \
  X(R, 2, 1, GSIndex, U8)         \
  X(R, 3, 20, KeyName, Text)      \
  X(R, 23, 20, Logic, Text)       \
  X(R, 43, 1, MapType, U8)        \
  X(R, 44, 20, Name, Text)        \
  X(R, 64, 20, Script, Text)      \
  X(R, 84, 4, MaxLevel, I32)      \
  X(R, 88, 4, MinLevel, I32)      \
  X(R, 92, 4, PKMax, I32)         \
  X(R, 96, 4, PKMin, I32)         \
  X(R, 100, 1, Job, U8)           \
  X(R, 101, 1, Gender, U8)        \
  X(R, 102, 20, TOffline, Text)   \
  X(R, 122, 2, TX, U16)           \
  X(R, 124, 2, TY, U16)           \
  X(R, 126, 256, ItemType, Text)  \
  X(R, 382, 256, ItemId, Text)    \
  X(R, 638, 256, SkillType, Text) \
  X(R, 894, 256, SkillId, Text)   \
  X(R, 1150, 1, Hero, U8)         \
  X(R, 1151, 1, Riding, U8)       \
  X(R, 1152, 1, Team, U8)         \
  X(R, 1154, 2, LightXr, U16)     \
  X(R, 1156, 2, LightYr, U16)     \
  X(R, 1158, 1, BagDrop, U8)      \
  X(R, 1159, 1, EquipDrop, U8)    \
  X(R, 1160, 1, Talk, U8)         \
  X(R, 1161, 1, Dropable, U8)     \
  X(R, 1162, 1, Option, U8)       \
  X(R, 1164, 2, ShowUI, U16)      \
  X(R, 1166, 2, BackPic, U16)     \
  X(R, 1168, 2, EnterEffect, U16) \
  X(R, 1170, 2, LeftEffect, U16)  \
  X(R, 1172, 4, MiniMap, I32)     \
  X(R, 1176, 1, CanTalk, U8)      \
  X(R, 1177, 1, KillPk, U8)       \
  X(R, 1178, 1, CrossHuman, U8)   \
  X(R, 1179, 1, CrossMonster, U8) \
  X(R, 1180, 1, Ride, U8)         \
  X(R, 1181, 1, Mask, U8)
// clang-format on
DB_RECORD(MapRecord, 1184, DB_MAP_FIELDS)

// clang-format off
#define DB_CASTLE_FIELDS(R, X)    \
  X(R, 0, 20, Name, Text)         \
  X(R, 20, 20, DstMap, Text)      \
  X(R, 40, 20, BasilicaMap, Text) \
  X(R, 60, 20, ReliveMap, Text)   \
  X(R, 80, 2, ReliveX, U16)       \
  X(R, 82, 2, ReliveY, U16)       \
  X(R, 84, 2, ReliveR, U16)
// clang-format on
DB_RECORD(CastleRecord, 86, DB_CASTLE_FIELDS)
