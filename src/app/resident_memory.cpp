/*
 * Reads the resident page count from Linux's /proc/self/statm and multiplies it by the page size;
 * a missing file or failed parse gives 0.
 */
#include "app/resident_memory.h"

#include <cstdio>

#include <unistd.h>

uint64_t resident_bytes() {
    // /proc/self/statm: total and resident pages.
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long total = 0, resident = 0;
    const int n = std::fscanf(f, "%llu %llu", &total, &resident);
    std::fclose(f);
    if (n != 2) return 0;
    const long page = sysconf(_SC_PAGESIZE);
    return resident * uint64_t(page > 0 ? page : 4096);
}
