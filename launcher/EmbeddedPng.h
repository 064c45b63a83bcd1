#pragma once
// The pictures the launcher carries inside itself, made at build time from
// launcher/res/<id>.png (cmake/EmbedPngResources.cmake): one entry per
// picture, in id order.
struct EmbeddedPng {
  int id;
  const unsigned char* data;
  unsigned size;
};

extern const EmbeddedPng kEmbeddedPngs[];
extern const unsigned kEmbeddedPngCount;
