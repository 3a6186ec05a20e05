// An authored, instantiable object hierarchy (level, enemy, effect, icon): the parsed JSON of
// one object entry and the file it came from. Immutable once loaded; shared by references.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace pf {

struct Template {
    std::string name;  // asset name, e.g. "templates/enemy"
    std::string file;  // file the JSON came from (for error messages)
    nlohmann::json root;  // one object entry
};

}  // namespace pf
