#pragma once
// The scene canvas with named fonts, for the head information of monsters
// and NPCs: "system" (current at first) and "SIMLI18", both of the scene
// font's widths. Besides the scene canvas's log it keeps "font NAME" for
// every font selected, "text X Y COLOUR TEXT" for wide text (ASCII back as
// it was, anything else as '?') and "rect ID X Y L T R B" for the part of
// a picture drawn.
#include <map>
#include <sstream>
#include <string>

#include "SceneTestSupport.h"

class HeadFont : public SceneFont {
public:
  explicit HeadFont(std::string name) : name_(std::move(name)) {}
  bool IsName(const char* name) override { return name && name_ == name; }
  std::string GetName() override { return name_; }

private:
  std::string name_;
};

class HeadCanvas : public SceneCanvas {
public:
  // The log line of a text centred on `x` in the scene font (6 pixels a
  // byte), at `y` in `colour`.
  static std::string CentredText(const std::string& text, int32_t x, int32_t y, uint32_t colour) {
    std::ostringstream s;
    s << "text " << x - int32_t(text.size()) * 6 / 2 << " " << y << " " << std::hex << colour << " " << text;
    return s.str();
  }
  HeadCanvas() {
    for (const char* name : {"system", "SIMLI18"})
      fonts_[name] = RDSmartPtr<HeadFont>(new HeadFont(name));
    current_ = fonts_["system"].get();
  }

  // Takes a font away; when it is the current one, no font is current.
  void DropFont(const std::string& name) {
    if (current_ && current_->GetName() == name)
      current_ = nullptr;
    fonts_.erase(name);
  }
  // An unknown name keeps the current font, as the game's canvas does.
  void SelectFont(const char* name) override {
    ops.push_back(std::string("font ") + (name ? name : ""));
    const auto it = fonts_.find(name ? name : "");
    if (it != fonts_.end())
      current_ = it->second.get();
  }
  std::string GetFontName() override { return current_ ? current_->GetName() : std::string(); }
  IRDFont* GetCurrentFont() override { return current_; }

  void DrawTextWide(int32_t, int32_t units, int32_t x, int32_t y, const uint16_t* text, uint32_t colour) override {
    std::string shown;
    for (int32_t i = 0; text && i < units; ++i)
      shown += text[i] < 0x80 ? char(text[i]) : '?';
    std::ostringstream s;
    s << "text " << x << " " << y << " " << std::hex << colour << " " << shown;
    ops.push_back(s.str());
  }
  bool DrawImageRect(int32_t x, int32_t y, const CanvasRect* source, uint32_t id) override {
    std::ostringstream s;
    s << "rect " << id << " " << x << " " << y;
    if (source)
      s << " " << source->left << " " << source->top << " " << source->right << " " << source->bottom;
    ops.push_back(s.str());
    return SceneCanvas::DrawImageRect(x, y, source, id);
  }

private:
  std::map<std::string, RDSmartPtr<HeadFont>> fonts_;
  IRDFont* current_ = nullptr;
};
