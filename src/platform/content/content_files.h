// Where content text comes from: the packaged data folder, through a reader the engine installs
// (tests may install their own). Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pf {

// Returns the text of `path` (relative to data/), or nullopt with `error` set.
using ContentReader = std::function<std::optional<std::string>(const std::string& path, std::string& error)>;
void set_content_reader(ContentReader reader);
std::optional<std::string> read_content_text(const std::string& path, std::string& error);

}  // namespace pf
