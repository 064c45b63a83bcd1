#pragma once
// Records of the shop, mall, VIP shop, title, achievement, NPC quest binding,
// loading-words and prompt tables. Each list below is the record's ".db"
// layout too (the prompt table has only an XML form). AchievementRecord's
// AchDes is 255 bytes wide, so Gender lies at the odd offset 407.
#include "data/Table/RecordLayout.h"

// clang-format off
#define DB_SHOP_FIELDS(R, X)      \
  X(R, 0, 2, Id, U16)             \
  X(R, 4, 4, Icon, I32)           \
  X(R, 8, 20, Name, Text)         \
  X(R, 28, 1, Index, U8)          \
  X(R, 29, 20, ItemKeyName, Text) \
  X(R, 49, 1, NotSell, U8)        \
  X(R, 50, 2, ItemNum, U16)       \
  X(R, 52, 4, Time, I32)          \
  X(R, 56, 4, Discount, I32)
// clang-format on
DB_RECORD(ShopRecord, 60, DB_SHOP_FIELDS)

// clang-format off
#define DB_MALL_FIELDS(R, X)     \
  X(R, 0, 4, ID, I32)            \
  X(R, 4, 20, KeyName, Text)     \
  X(R, 24, 4, Price, I32)        \
  X(R, 28, 4, Discount, I32)     \
  X(R, 32, 4, Number, I32)       \
  X(R, 36, 1, Hot, U8)           \
  X(R, 37, 1, Page, U8)          \
  X(R, 38, 1, CostType, U8)      \
  X(R, 39, 1, Chart, U8)         \
  X(R, 40, 256, textDesc, Text)  \
  X(R, 296, 4, CmageDescID, I32) \
  X(R, 300, 1, NotSell, U8)
// clang-format on
DB_RECORD(MallRecord, 304, DB_MALL_FIELDS)

// clang-format off
#define DB_VIPSHOP_FIELDS(R, X) \
  X(R, 0, 2, Id, U16)           \
  X(R, 2, 20, Name, Text)       \
  X(R, 22, 1, Type, U8)         \
  X(R, 24, 4, Icon, I32)        \
  X(R, 28, 4, Dicon, I32)       \
  X(R, 32, 4, Index, I32)       \
  X(R, 36, 1, Level, U8)        \
  X(R, 37, 256, desc, Text)     \
  X(R, 296, 4, Price, I32)      \
  X(R, 300, 4, Time, I32)       \
  X(R, 304, 20, Script, Text)   \
  X(R, 324, 1, NotSell, U8)
// clang-format on
DB_RECORD(VipshopRecord, 328, DB_VIPSHOP_FIELDS)

// clang-format off
#define DB_TITLE_FIELDS(R, X)      \
  X(R, 0, 2, Id, U16)              \
  X(R, 2, 20, Name, Text)          \
  X(R, 22, 20, KeyName, Text)      \
  X(R, 42, 1, Size, U8)            \
  X(R, 43, 1, Priority, U8)        \
  X(R, 44, 1, Unique, U8)          \
  X(R, 46, 2, BuffId, U16)         \
  X(R, 48, 1, MergeDel, U8)        \
  X(R, 49, 200, Tips, Text)        \
  X(R, 249, 200, TipsSource, Text) \
  X(R, 449, 1, TetelShow, U8)      \
  X(R, 450, 1, Color, U8)          \
  X(R, 451, 1, HasShowName, U8)    \
  X(R, 452, 4, TimeLimit, I32)     \
  X(R, 456, 1, UseAbsTime, U8)
// clang-format on
DB_RECORD(TitleRecord, 460, DB_TITLE_FIELDS)

// clang-format off
#define DB_ACHIEVEMENT_FIELDS(R, X) \
  X(R, 0, 4, Id, I32)               \
  X(R, 4, 20, Name, Text)           \
  X(R, 24, 2, Type, U16)            \
  X(R, 28, 4, TypeId, I32)          \
  X(R, 32, 20, TypeName, Text)      \
  X(R, 52, 100, TypeDes, Text)      \
  X(R, 152, 255, AchDes, Text)      \
  X(R, 407, 1, Gender, U8)          \
  X(R, 408, 1, Job, U8)             \
  X(R, 410, 2, AwardLevel, U16)     \
  X(R, 412, 1, TriggerLevel, U8)    \
  X(R, 416, 4, ExpAward, I32)       \
  X(R, 420, 4, GoldAward, I32)      \
  X(R, 424, 4, bindGoldAward, I32)  \
  X(R, 428, 20, ItemAward1, Text)   \
  X(R, 448, 1, ItemAward1Num, U8)   \
  X(R, 449, 1, Bind1, U8)           \
  X(R, 450, 20, ItemAward2, Text)   \
  X(R, 470, 1, ItemAward2Num, U8)   \
  X(R, 471, 1, Bind2, U8)           \
  X(R, 472, 20, ItemAward3, Text)   \
  X(R, 492, 1, ItemAward3Num, U8)   \
  X(R, 493, 1, Bind3, U8)           \
  X(R, 494, 20, ItemAward4, Text)   \
  X(R, 514, 1, ItemAward4Num, U8)   \
  X(R, 515, 1, Bind4, U8)           \
  X(R, 516, 20, Script, Text)       \
  X(R, 536, 2, Trigger1, U16)       \
  X(R, 538, 2, Trigger2, U16)       \
  X(R, 540, 2, Trigger3, U16)       \
  X(R, 542, 2, Trigger4, U16)       \
  X(R, 544, 2, Trigger5, U16)       \
  X(R, 546, 1, GloryOpen, U8)
// clang-format on
DB_RECORD(AchievementRecord, 548, DB_ACHIEVEMENT_FIELDS)

// clang-format off
#define DB_NPC_QUEST_BINDING_FIELDS(R, X) \
  X(R, 0, 20, NpcKeyName, Text)           \
  X(R, 20, 2, QuestId, U16)               \
  X(R, 22, 1, Accept, U8)                 \
  X(R, 23, 1, Accomplish, U8)
// clang-format on
DB_RECORD(NpcQuestBindingRecord, 24, DB_NPC_QUEST_BINDING_FIELDS)

// clang-format off
#define DB_LOADING_WORDS_FIELDS(R, X) \
  X(R, 0, 4096, Content, Text)
// clang-format on
DB_RECORD(LoadingWordsRecord, 4096, DB_LOADING_WORDS_FIELDS)

// clang-format off
#define DB_PROMPT_FIELDS(R, X) \
  X(R, 0, 1, Type, U8)         \
  X(R, 1, 200, Content, Text)  \
  X(R, 204, 4, Code, I32)
// clang-format on
DB_RECORD(PromptRecord, 208, DB_PROMPT_FIELDS)
