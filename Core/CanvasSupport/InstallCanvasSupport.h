#pragma once
// The one call a program makes, once, before it makes its canvas: every
// library that serves the canvas installs itself (textures, image-id tables
// and caches; fonts; off-screen surfaces and render targets; pixel shaders).
// A canvas made without it records but draws no image, text, surface or
// shader, and says so in one log line as it starts (DXCanvas::Init).
//
// Not thread-safe: call it before any canvas or draw thread exists.
void InstallCanvasSupport();
