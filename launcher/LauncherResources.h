#pragma once
// The launcher's own pictures, found by their resource number: the skins of
// its dialogs (400 to 415) and its icon (128). They are embedded in the
// program, so no file beside it is needed.
//
// LoadPngResource gives a new decoded picture, or null when the program
// carries no picture of that number (or it cannot be decoded): a skin
// without it simply draws nothing in its place. Dialog thread only.
#include "Platform/Dialog/SkinImage.h"

#include <cstdint>
#include <memory>
#include <span>

// The embedded bytes; empty when there is no such picture.
std::span<const uint8_t> PngResourceBytes(int id);

std::unique_ptr<Dialog::SkinImage> LoadPngResource(int id);
