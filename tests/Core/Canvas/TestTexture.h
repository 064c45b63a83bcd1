/*
 * Draw and DrawPart are the two places where a draw is noted, and both then pass it on to the
 * sprite if there is one. The white variants call them with 0xFFFFFFFF, so they leave the same
 * single entry, and a subclass that overrides Draw sees DrawWhite as well. The rest of the
 * interface gives fixed answers or does nothing, apart from the id, the device texture and the
 * sizes taken from it.
 */
#pragma once
// A texture for tests: remembers its draws and, when given a device texture
// and a sprite, draws through the sprite like a real image does.
#include <vector>

#include "Core/Canvas/ITexture.h"
#include "Platform/Render/Sprite.h"

class TestTexture : public ITexture {
public:
  // The frame number is not kept; part tells a DrawPart from a Draw.
  struct DrawCall {
    int32_t x, y;
    uint32_t colour;
    bool part;
  };

  explicit TestTexture(uint32_t id = 1, Gfx::TexturePtr texture = {}, Gfx::Sprite* sprite = nullptr)
      : id_(id), texture_(std::move(texture)), sprite_(sprite) {}

  // In call order, and never cleared here, so entries add up over several buffers.
  std::vector<DrawCall> draws;

  uint32_t GetId() override { return id_; }
  bool LoadById(uint32_t, uint32_t, ByteBuffer*) override { return true; }
  bool CreateFromMemory(const void*, uint32_t, uint32_t) override { return false; }
  bool CreateTextureM(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, bool) override { return false; }
  bool DrawPart(int32_t x, int32_t y, const CanvasRect* source, uint32_t colour, int32_t) override {
    draws.push_back({x, y, colour, true});
    // source is read only in this branch; without a sprite and a texture the call is merely noted.
    if (sprite_ && texture_) {
      Gfx::Rect r{source->left, source->top, source->right, source->bottom};
      Gfx::Vec3 pos{float(x), float(y), 0.0f};
      sprite_->Draw(texture_, &r, nullptr, &pos, colour);
    }
    return true;
  }
  bool DrawPartWhite(int32_t x, int32_t y, const CanvasRect* source, int32_t frame) override {
    return DrawPart(x, y, source, 0xFFFFFFFF, frame);
  }
  bool Draw(int32_t x, int32_t y, uint32_t colour, int32_t) override {
    draws.push_back({x, y, colour, false});
    if (sprite_ && texture_) {
      Gfx::Vec3 pos{float(x), float(y), 0.0f};
      sprite_->Draw(texture_, nullptr, nullptr, &pos, colour);
    }
    return true;
  }
  bool DrawWhite(int32_t x, int32_t y, int32_t frame) override { return Draw(x, y, 0xFFFFFFFF, frame); }
  // Leaves no entry in draws.
  void DrawRegion(int32_t, int32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  // Without a device texture the size is 0.
  int32_t GetWidth() override { return texture_ ? int32_t(texture_->Width()) : 0; }
  int32_t GetHeight() override { return texture_ ? int32_t(texture_->Height()) : 0; }
  int32_t GetImageWidth() override { return GetWidth(); }
  int32_t GetImageHeight() override { return GetHeight(); }
  bool Lock(int32_t, int32_t, int32_t, int32_t, void**, uint32_t, int32_t*) override { return false; }
  bool LockAll(void**, uint32_t) override { return false; }
  void Unlock() override {}
  bool IsPointIn(int32_t, int32_t) override { return false; }
  bool HitTest(int32_t, int32_t) override { return false; }
  void SetOffset(int32_t, int32_t) override {}
  void GetOffset(int32_t* x, int32_t* y) override { *x = *y = 0; }
  ICanvas* GetCanvas() override { return nullptr; }
  void SetWidth(uint32_t) override {}
  void SetHeight(uint32_t) override {}
  bool IsLoaded() override { return true; }
  Gfx::TexturePtr GetD3DTexture() override { return texture_; }
  void Touch() override {}
  uint32_t GetLastUse() override { return 0; }

private:
  uint32_t id_;
  Gfx::TexturePtr texture_;
  // Not owned: the sprite must outlive any draw made through this texture.
  Gfx::Sprite* sprite_;
};
