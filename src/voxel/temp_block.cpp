/*
 * Formats a face entry as readable text, which snprintf cuts at 159 characters.
 */
#include "voxel/temp_block.h"

#include <cstdio>

std::string TempBlock::ToString() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "Color: RGBA(%.3f, %.3f, %.3f, %.3f), Active: %s, Normal: %d",
                  color.r, color.g, color.b, color.a, active ? "True" : "False", normal);
    return buf;
}
