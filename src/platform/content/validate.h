// Checks every content file of a data folder without running anything: scenes of the build
// list, templates, and assets that name their record type with "$type". Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/content/load_context.h"

namespace pf {

// `data_root` is walked for *.json files; text is read through the installed content reader.
// Returns every error found (empty when all content loads).
std::vector<ContentError> validate_content(const std::string& data_root);

}  // namespace pf
