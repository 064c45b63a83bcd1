#pragma once
// The demo folder's pictures, drawn by code so that the folder is the same
// bytes on every run and owes nothing to anyone: ground tiles, a wall block,
// figures (people and beasts) in eight directions with the frames of each
// action, a spell's flare, item icons, the marks over roles, cursors and
// the interface skin's panels and buttons. Every function is a pure
// function of its arguments.
#include <cstdint>
#include <utility>
#include <vector>

#include "tools/ImageRecordWriter.h"

namespace Demo {

using GameTools::Picture;

// A picture to draw on: clear, with filled shapes blended over it.
class DemoCanvas {
public:
  DemoCanvas(int width, int height, uint32_t argb = 0);
  explicit DemoCanvas(Picture picture) : p_(std::move(picture)) {}
  void Blend(int x, int y, uint32_t argb);
  void Rect(int left, int top, int right, int bottom, uint32_t argb); // [left, right) x [top, bottom)
  void Ellipse(double cx, double cy, double rx, double ry, uint32_t argb);
  void Line(double x0, double y0, double x1, double y1, double width, uint32_t argb);
  // Clear pixels next to drawn ones become `argb`: a one-pixel outline.
  void Outline(uint32_t argb);
  const Picture& Get() const { return p_; }
  // Hands the picture over without a copy; the canvas is empty after.
  Picture Take() { return std::move(p_); }

private:
  Picture p_;
};

// The ground characters of the description: '.' grass, ',' road, '~'
// water; `variant` picks one of a few speckle patterns.
Picture DemoGroundTile(char ground, int variant); // 128 x 128
Picture DemoWallBlock();                          // 64 x 96, a stone block

enum class DemoShape : uint8_t { Person, Beast, Elder };
struct DemoLook {
  DemoShape shape = DemoShape::Person;
  uint32_t body = 0xFF3060C0, skin = 0xFFE8C8A0, hair = 0xFF402010, trim = 0xFFE0E0E0;
  double scale = 1.0;
};
// One frame of an action (the avatar's numbers: 0 stand, 1 walk, 2 run,
// 4 die, 6 attack, 9 cast, others a stand), facing direction 0-7 (0 up,
// clockwise), frame f of `frames`: side x side with the foot point at the
// centre.
Picture DemoFigure(const DemoLook& look, int action, int direction, int frame, int frames, int side);

// A role's large picture in the role list and the role creation: the
// figure facing the viewer, standing (action 0) or in its job's action
// (6 a strike, 9 a cast; frame f of `frames`), its feet near the bottom,
// as tall as the picture allows; width x height.
Picture DemoRolePicture(const DemoLook& look, int action, int frame, int frames, uint16_t width, uint16_t height);

// A role's face in the portraits and the role creation: head and
// shoulders facing the viewer, one of four looks (`variant` 0-3: the eyes,
// brows and mouth), a woman's or a man's hair and clothes; width x height.
Picture DemoFace(int variant, bool female, uint16_t width, uint16_t height);
// The role creation's hair preview: 0 the bare head, 1-5 a hair style in
// white over a clear ground (the window tints it with the chosen colour).
Picture DemoHair(int style, bool female, uint16_t width, uint16_t height);

// A flare (a spell's, a fire's): frame f of `frames`, width x height.
Picture DemoFlare(int frame, int frames, uint32_t core, uint32_t rim, int width = 96, int height = 96);
// Item icons: 0 potion, 1 sword, 2 armour; 32 x 32.
Picture DemoItemIcon(int type);
// The equipment page's figure and what is worn over it, each
// kDemoEquipWidth x kDemoEquipHeight: the figure of a sex (1 a man, 2 a
// woman), standing and facing the viewer; a weapon (type 1) in its right
// hand or a piece of armour (type 2) over its body, clear elsewhere.
constexpr int kDemoEquipWidth = 260, kDemoEquipHeight = 300;
Picture DemoEquipFigure(int sex);
Picture DemoEquipPicture(int type);
// A skill's icon: 32 x 32 in the colour.
Picture DemoSkillIcon(uint32_t colour, bool bolt);
// A chat face, kDemoFaceSide square: 0 a smile, 1 a grin. Opaque inside
// its round face, clear outside.
constexpr int kDemoFaceSide = 20;
Picture DemoChatFace(int kind);
// The talk bubble's pieces over a role: 0 the bottom with its tail, 1 a
// middle strip, 2 the top; kDemoBubbleWidth wide.
constexpr int kDemoBubbleWidth = 112;
Picture DemoBubblePiece(int piece);
// The mark over an NPC with a quest for the player: 0 a quest to take (a
// gold '!'), 1 a quest to hand in (a gold '?'), 2 one under way (a grey '?').
Picture DemoQuestMark(int kind);
// A cursor picture, size x size: 0 arrow, 1 sword, 2 speech, 3 hand.
std::vector<uint32_t> DemoCursor(int kind, int size, bool pressed);
// An interface panel of the skin: a dark vertical gradient in a bevelled
// frame, width x height.
Picture DemoPanel(uint16_t width, uint16_t height, uint32_t tint);
// A button state (0 normal, 1 over, 2 pressed, 3 disabled).
Picture DemoButton(uint16_t width, uint16_t height, uint32_t tint, int state);

} // namespace Demo
