#pragma once
// Records of the role, monster, NPC, avatar and hair tables. Each list below
// is the record's ".db" layout too. RoleRecord::UpgradeExp is the one 64-bit
// field of all tables (read from a decimal number). Widths of like fields
// differ (MonsterRecord: Poison 8-bit, HPRec 32-bit) and bind as listed.
#include "data/Table/RecordLayout.h"

// clang-format off
#define DB_ROLE_FIELDS(R, X)    \
  X(R, 0, 4, Level, I32)        \
  X(R, 4, 1, Job, U8)           \
  X(R, 8, 8, UpgradeExp, I64)   \
  X(R, 16, 4, HP, I32)          \
  X(R, 20, 4, MP, I32)          \
  X(R, 24, 2, Weight, U16)      \
  X(R, 26, 2, EquipWeight, U16) \
  X(R, 28, 2, Brawn, U16)       \
  X(R, 32, 4, MaxPhyDef, I32)   \
  X(R, 36, 4, MinPhyDef, I32)   \
  X(R, 40, 4, MaxMagDef, I32)   \
  X(R, 44, 4, MinMagDef, I32)   \
  X(R, 48, 4, MaxPhyAtk, I32)   \
  X(R, 52, 4, MinPhyAtk, I32)   \
  X(R, 56, 4, MaxMagAtk, I32)   \
  X(R, 60, 4, MinMagAtk, I32)   \
  X(R, 64, 4, MaxTaoAtk, I32)   \
  X(R, 68, 4, MinTaoAtk, I32)   \
  X(R, 72, 4, Hit, I32)         \
  X(R, 76, 4, Miss, I32)        \
  X(R, 80, 1, LC, U8)           \
  X(R, 81, 1, Burst, U8)        \
  X(R, 82, 2, Poison, U16)      \
  X(R, 84, 2, HPRec, U16)       \
  X(R, 86, 2, MPRec, U16)       \
  X(R, 88, 4, Interval, I32)    \
  X(R, 92, 2, MoveSpeed, U16)   \
  X(R, 94, 2, AttackSpeed, U16)
// clang-format on
DB_RECORD(RoleRecord, 96, DB_ROLE_FIELDS)

// clang-format off
#define DB_MONSTER_FIELDS(R, X)         \
  X(R, 0, 2, Id, U16)                   \
  X(R, 2, 20, Name, Text)               \
  X(R, 22, 20, KeyName, Text)           \
  X(R, 42, 1, Type, U8)                 \
  X(R, 44, 2, Model, U16)               \
  X(R, 48, 4, Head, I32)                \
  X(R, 52, 1, Race, U8)                 \
  X(R, 56, 4, Level, I32)               \
  X(R, 60, 4, HP, I32)                  \
  X(R, 64, 4, MP, I32)                  \
  X(R, 68, 4, MaxPhyDef, I32)           \
  X(R, 72, 4, MinPhyDef, I32)           \
  X(R, 76, 4, MaxMagDef, I32)           \
  X(R, 80, 4, MinMagDef, I32)           \
  X(R, 84, 4, MaxPhyAtk, I32)           \
  X(R, 88, 4, MinPhyAtk, I32)           \
  X(R, 92, 4, MaxMagAtk, I32)           \
  X(R, 96, 4, MinMagAtk, I32)           \
  X(R, 100, 4, Hit, I32)                \
  X(R, 104, 4, Miss, I32)               \
  X(R, 108, 1, LC, U8)                  \
  X(R, 109, 1, Burst, U8)               \
  X(R, 112, 4, EA1, I32)                \
  X(R, 116, 4, EA2, I32)                \
  X(R, 120, 4, EA3, I32)                \
  X(R, 124, 4, EA4, I32)                \
  X(R, 128, 4, EA5, I32)                \
  X(R, 132, 4, ED1, I32)                \
  X(R, 136, 4, ED2, I32)                \
  X(R, 140, 4, ED3, I32)                \
  X(R, 144, 4, ED4, I32)                \
  X(R, 148, 4, ED5, I32)                \
  X(R, 152, 1, Poison, U8)              \
  X(R, 156, 4, HPRec, I32)              \
  X(R, 160, 1, MPRec, U8)               \
  X(R, 164, 4, Interval, I32)           \
  X(R, 168, 1, AtkType, U8)             \
  X(R, 169, 1, FigType, U8)             \
  X(R, 170, 1, InvDetect, U8)           \
  X(R, 172, 2, VieRange, U16)           \
  X(R, 174, 2, TraRange, U16)           \
  X(R, 176, 2, MovRange, U16)           \
  X(R, 180, 4, MovTime, I32)            \
  X(R, 184, 4, AttackSpeed, I32)        \
  X(R, 188, 4, AttackReady, I32)        \
  X(R, 192, 4, MoveSpeed, I32)          \
  X(R, 196, 4, MoveReady, I32)          \
  X(R, 200, 1, Step, U8)                \
  X(R, 204, 4, StepWait, I32)           \
  X(R, 208, 2, Back, U16)               \
  X(R, 210, 2, EscapeStep, U16)         \
  X(R, 212, 2, EscapeRate, U16)         \
  X(R, 214, 20, Script, Text)           \
  X(R, 234, 1, Catch, U8)               \
  X(R, 236, 4, CatchLevel, I32)         \
  X(R, 240, 1, Summon, U8)              \
  X(R, 241, 1, CanPctKill, U8)          \
  X(R, 242, 1, CanLockMonster, U8)      \
  X(R, 244, 4, PetTime, I32)            \
  X(R, 248, 2, PetLife, U16)            \
  X(R, 252, 4, BetTime, I32)            \
  X(R, 256, 1, CanAtk, U8)              \
  X(R, 258, 2, MonsterDamageId1, U16)   \
  X(R, 260, 4, MonsterDamageCoff1, I32) \
  X(R, 264, 2, MonsterDamageId2, U16)   \
  X(R, 268, 4, MonsterDamageCoff2, I32) \
  X(R, 272, 2, MonsterDamageId3, U16)   \
  X(R, 276, 4, MonsterDamageCoff3, I32) \
  X(R, 280, 2, MonsterDamageId4, U16)   \
  X(R, 284, 4, MonsterDamageCoff4, I32) \
  X(R, 288, 2, MonsterDamageId5, U16)   \
  X(R, 292, 4, MonsterDamageCoff5, I32) \
  X(R, 296, 2, Skill1, U16)             \
  X(R, 298, 2, Skill2, U16)             \
  X(R, 300, 2, Skill3, U16)             \
  X(R, 302, 2, Skill4, U16)             \
  X(R, 304, 2, Skill5, U16)             \
  X(R, 306, 2, Skill1Rate, U16)         \
  X(R, 308, 2, Skill2Rate, U16)         \
  X(R, 310, 2, Skill3Rate, U16)         \
  X(R, 312, 2, Skill4Rate, U16)         \
  X(R, 314, 2, Skill5Rate, U16)         \
  X(R, 316, 4, Exp, I32)                \
  X(R, 320, 1, Transparency, U8)        \
  X(R, 321, 1, BodySize, U8)            \
  X(R, 324, 4, TimeReborn, I32)         \
  X(R, 328, 1, RebornRange, U8)         \
  X(R, 329, 1, DigCount, U8)            \
  X(R, 330, 20, Drop, Text)             \
  X(R, 350, 20, Dig, Text)              \
  X(R, 372, 4, DigTime, I32)            \
  X(R, 376, 2, RefreshMagic, U16)       \
  X(R, 378, 2, Magic, U16)              \
  X(R, 380, 2, DieMagic, U16)           \
  X(R, 382, 2, ExistTime, U16)          \
  X(R, 384, 2, CorpseTime, U16)         \
  X(R, 386, 200, StandSound, Text)      \
  X(R, 586, 200, AttackSound, Text)     \
  X(R, 786, 200, DamageSound, Text)     \
  X(R, 986, 200, DieSound, Text)        \
  X(R, 1186, 1, SaveLog, U8)            \
  X(R, 1187, 1, Extraction, U8)         \
  X(R, 1188, 1, CanTalk, U8)            \
  X(R, 1190, 2, ShowIcon, U16)          \
  X(R, 1192, 1, Direction, U8)
// clang-format on
DB_RECORD(MonsterRecord, 1196, DB_MONSTER_FIELDS)

// clang-format off
#define DB_NPC_FIELDS(R, X)         \
  X(R, 0, 2, Id, U16)               \
  X(R, 2, 20, Name, Text)           \
  X(R, 22, 20, Subname, Text)       \
  X(R, 42, 20, KeyName, Text)       \
  X(R, 64, 4, Show, I32)            \
  X(R, 68, 4, PicId, I32)           \
  X(R, 72, 2, Model, U16)           \
  X(R, 74, 20, Script, Text)        \
  X(R, 96, 4, Speak, I32)           \
  X(R, 100, 2, Path, U16)           \
  X(R, 102, 1, Icontype, U8)        \
  X(R, 103, 1, Configtype, U8)      \
  X(R, 104, 1, HasRandomAction, U8) \
  X(R, 108, 4, HalfBody, I32)
// clang-format on
DB_RECORD(NpcRecord, 112, DB_NPC_FIELDS)

// clang-format off
#define DB_AVATAR_FIELDS(R, X)          \
  X(R, 0, 2, ID, U16)                   \
  X(R, 2, 1, AvatarType, U8)            \
  X(R, 3, 1, ModelShow, U8)             \
  X(R, 4, 2, ModelID, U16)              \
  X(R, 6, 20, Name, Text)               \
  X(R, 26, 1, ModifyHead, U8)           \
  X(R, 28, 4, Head, I32)                \
  X(R, 32, 1, NameShow, U8)             \
  X(R, 33, 1, ModifyName, U8)           \
  X(R, 34, 1, VIPShow, U8)              \
  X(R, 35, 1, GuildShow, U8)            \
  X(R, 36, 1, SpouseShow, U8)           \
  X(R, 37, 1, MasterApprenticeShow, U8) \
  X(R, 38, 1, TitleShow, U8)            \
  X(R, 39, 1, HairShow, U8)             \
  X(R, 40, 2, HairID, U16)              \
  X(R, 42, 1, ShadowShow, U8)           \
  X(R, 44, 2, ShadowID, U16)            \
  X(R, 46, 1, WingShow, U8)             \
  X(R, 48, 2, WingID, U16)              \
  X(R, 50, 1, WeaponsShow, U8)          \
  X(R, 52, 2, WeaponsID, U16)           \
  X(R, 54, 1, RightClikMenuShow, U8)    \
  X(R, 56, 2, ChangeLevel, U16)         \
  X(R, 58, 2, Bodysize, U16)            \
  X(R, 60, 20, Remarks, Text)           \
  X(R, 80, 20, Type, Text)
// clang-format on
DB_RECORD(AvatarRecord, 100, DB_AVATAR_FIELDS)

// clang-format off
#define DB_HAIR_FIELDS(R, X) \
  X(R, 0, 20, Name, Text)    \
  X(R, 20, 4, Avatar, I32)   \
  X(R, 24, 1, Sex, U8)
// clang-format on
DB_RECORD(HairRecord, 28, DB_HAIR_FIELDS)
