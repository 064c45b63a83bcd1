#pragma once
// Information lines of the pack store about input that it refuses (corrupt
// containers, packs and records), written through the process log.
void PackLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
