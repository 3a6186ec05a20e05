// The folder that holds the player's progress: $XDG_DATA_HOME/pathstrike, else
// ~/.local/share/pathstrike. Pure function of the environment; safe on any thread.
#pragma once

#include <filesystem>

namespace pf {

// A relative or empty XDG_DATA_HOME is ignored, as the XDG rules ask. Empty only when neither
// XDG_DATA_HOME nor a home folder can be found.
std::filesystem::path default_save_dir();

}  // namespace pf
