#pragma once
// Which pack holds an image, and the canvas's request of a missing one.
//
// The pack of image id n is 10 x (n / 100000) + d, where d is the thousands
// digit of n mod 100000 for the avatar image classes (n / 100000000 of 5 to
// 9, 11, 12 or 15: their packs are split by part) and 0 otherwise.
#include <cstdint>

uint32_t PackOfImage(uint32_t id);

// Game thread (the canvas's image-pack requester): only while the mark file
// could be made, renews the queue of the image's pack and queues the pack
// when the pack store does not have it and the download does not know it
// yet (so an image asked for every frame queues its pack once).
void RequestPackOfImage(uint32_t id);
