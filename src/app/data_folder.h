// Finds the packaged data folder: --data, then $PS_DATA_DIR, then ./data, then the folder
// beside the executable's build tree. Main thread only.
#pragma once

#include <string>

std::string find_data_folder(const std::string& from_command_line, const char* argv0);
std::string default_save_folder();  // $XDG_DATA_HOME/pathstrike or ~/.local/share/pathstrike
