#pragma once
// One skin picture of the web boxes: a PNG file decoded once (or none).
#include <memory>
#include <string_view>

namespace Dialog {
class SkinImage;
}

class CGdiPlusBmp {
public:
  CGdiPlusBmp();
  virtual ~CGdiPlusBmp();
  CGdiPlusBmp(const CGdiPlusBmp&) = delete;
  CGdiPlusBmp& operator=(const CGdiPlusBmp&) = delete;

  // Drops the held picture, then decodes the PNG file at a program path;
  // true when it could.
  bool LoadFile(std::string_view path);
  // The picture's size, 0 without one.
  int GetWidth() const noexcept;
  int GetHeight() const noexcept;
  const Dialog::SkinImage* Image() const noexcept { return image_.get(); }

private:
  std::unique_ptr<Dialog::SkinImage> image_;
};
