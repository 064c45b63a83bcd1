#pragma once
// The constant name tables the game windows and handlers read: chat channel
// labels, panel names, the bottom bar's children, the web box skin parts,
// stone names, ranking tabs, chat channel bar buttons, currency names,
// battle and display option captions, role pages, and the device-failure
// text. Compile-time constants (program text, GB2312): they exist before
// anything reads them and never change.
#include <array>
#include <cstdint>

namespace GameNames {

// Image ids of the chat channel labels, by channel 0 to 7; "0": no label.
inline constexpr std::array<const char*, 8> kChatChannelLabels = {
    "0", "1900340110", "1900340118", "1900340122", "1900340130", "1900340114", "0", "1900340126"};
// The channel after `channel` (1 to 7, after 7 comes 1) that has a label.
int32_t NextLabelledChatChannel(int32_t channel);

inline constexpr const char kDeviceFailureText[] = "DirectX设备创建失败，请确定显卡已被正确安装且已更新到最新驱动!";

// The windows the form manager opens, closes or toggles by name.
inline constexpr std::array<const char*, 12> kPanelNames = {"包裹",     "大地图", "人物面板", "任务面板",
                                                            "邮件",     "技能",   "系统设置", "仓库",
                                                            "高级仓库", "商城",   "主界面",   "任务追踪面板"};

// The heads-up display's bottom bar children, in layout order.
inline constexpr std::array<const char*, 17> kBottomBarChildren = {
    "GUI_3", "MakeTeam",     "Trade",        "Contact", "Setting", "Pakage", "Role",       "Skill",    "Family",
    "Mail",  "PlayerWeight", "QuiteToLogin", "Quite",   "Shop",    "Task",   "ShowPlayer", "RideHorse"};

// One part of a web box skin: its index, name, mode and a second value.
struct WebBoxSkinPart {
  int32_t index;
  const char* name;
  int32_t mode;
  int32_t extra;
};
inline constexpr std::array<WebBoxSkinPart, 15> kWebBoxSkinParts = {{{0, "ImgTitle", 0, 0},
                                                                     {1, "BtnMin", 2, 0},
                                                                     {2, "BtnClose", 2, 0},
                                                                     {3, "LT", 1, 0},
                                                                     {4, "RT", 1, 0},
                                                                     {5, "LB", 1, 0},
                                                                     {6, "RB", 1, 0},
                                                                     {7, "C", 1, 0},
                                                                     {8, "T", 1, 0},
                                                                     {9, "B", 1, 0},
                                                                     {10, "L", 1, 0},
                                                                     {11, "R", 1, 0},
                                                                     {12, "LTH", 1, 0},
                                                                     {13, "TH", 1, 0},
                                                                     {14, "RTH", 1, 0}}};
inline constexpr std::array<WebBoxSkinPart, 15> kWebBoxSkinParts2 = {{{0, "ImgTitle", 1, 0},
                                                                      {1, "BtnMin", 0, 0},
                                                                      {2, "BtnClose", 2, 0},
                                                                      {3, "LT", 1, 0},
                                                                      {4, "RT", 1, 0},
                                                                      {5, "LB", 1, 0},
                                                                      {6, "RB", 1, 0},
                                                                      {7, "C", 1, 0},
                                                                      {8, "T", 1, 0},
                                                                      {9, "B", 1, 0},
                                                                      {10, "L", 1, 0},
                                                                      {11, "R", 1, 0},
                                                                      {12, "LTH", 0, 0},
                                                                      {13, "TH", 0, 0},
                                                                      {14, "RTH", 0, 0}}};

inline constexpr std::array<const char*, 4> kStoneNames = {"低级转神石", "中级转神石", "高级转神石", "特级转神石"};
inline constexpr std::array<const char*, 4> kEssenceNames = {"低级灵元精粹", "中级灵元精粹", "高级灵元精粹",
                                                             "特级灵元精粹"};

inline constexpr std::array<const char*, 4> kRankLevelTabs = {"BTN_LEVEL_TOTAL", "BTN_LEVEL_WAR", "BTN_LEVEL_MAG",
                                                              "BTN_LEVEL_TAO"};
inline constexpr std::array<const char*, 3> kRankBeautyTabs = {"BTN_BEAUTY_TOTAL", "BTN_BEAUTY_MALE",
                                                               "BTN_BEAUTY_FEMALE"};
// A ranking tab group: its button, its tabs and their count.
struct RankTabGroup {
  const char* button;
  const char* const* tabs;
  int32_t count;
};
inline constexpr std::array<RankTabGroup, 2> kRankTabGroups = {
    {{"BTN_LEVEL", kRankLevelTabs.data(), 4}, {"BTN_BEAUTY", kRankBeautyTabs.data(), 3}}};

// The chat channel bar's buttons and the channel each selects.
struct ChannelBarButton {
  const char* name;
  int32_t channel;
};
inline constexpr std::array<ChannelBarButton, 6> kChannelBarButtons = {{{"ChannelBar_CurBtn", 1},
                                                                        {"ChannelBar_TeamBtn", 2},
                                                                        {"ChannelBar_FamilyBtn", 3},
                                                                        {"ChannelBar_PrivacyBtn", 7},
                                                                        {"ChannelBar_WorldBtn", 4},
                                                                        {"ChannelBar_SpeakerBtn", 5}}};

// By currency index 0 to 6.
inline constexpr std::array<const char*, 7> kCurrencyNames = {"经验", "元宝",     "绑定元宝", "积分",
                                                              "金币", "绑定金币", "仓库金币"};

// By battle option 0 to 9.
inline constexpr std::array<const char*, 10> kBattleOptionCaptions = {
    "自动野蛮",       "自动烈火", "持续流光护盾", "持续地煞镇魔咒", "自动隐身",
    "持续天罡护体咒", "自动练功", "练功间隔",     "智能月弧弯刀",   "自动红绿毒"};

// By display option 0 to 13.
inline constexpr std::array<const char*, 14> kDisplayOptionCaptions = {
    "显示玩家名字", "突出玩家自己", "突出显示NPC",     "开启伤害/恢复提示", "免Shift",  "显示系统信息", "持久警告",
    "闪烁物品",     "数字显血",     "显示装备比较Tip", "显示行会名",        "显示称谓", "显示他人后仰", "刀刀风刺剑法"};

inline constexpr std::array<const char*, 4> kRolePageNames = {"RoleStatusPage", "RolePropertyPage", "RoleTitlePage",
                                                              "RoleOtherPage"};

} // namespace GameNames
