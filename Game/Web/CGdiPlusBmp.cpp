/*
 * Holds at most one decoded picture; a failed load leaves none, and both sizes then read 0.
 */
#include "Game/Web/CGdiPlusBmp.h"

#include "Platform/Dialog/SkinImage.h"

// Defaulted here, where SkinImage is a complete type, because unique_ptr needs that to delete it.
CGdiPlusBmp::CGdiPlusBmp() = default;
CGdiPlusBmp::~CGdiPlusBmp() = default;

bool CGdiPlusBmp::LoadFile(std::string_view path) {
  image_.reset();
  image_ = Dialog::SkinImage::FromPngFile(path);
  return image_ != nullptr;
}

int CGdiPlusBmp::GetWidth() const noexcept { return image_ ? image_->Width() : 0; }
int CGdiPlusBmp::GetHeight() const noexcept { return image_ ? image_->Height() : 0; }
