// The program's resident memory, for the memory figures that autoplay prints. Bytes; any thread.
#pragma once

#include <cstdint>

// Resident set size now (0 where the system does not say).
uint64_t resident_bytes();
