// Where the packaged data folder and the save folder are: --data, else the packaged files'
// default ($PS_DATA_DIR, ./data, or the folder beside the executable's build tree); the save
// folder is the store's default. Main thread only.
#pragma once

#include <string>

std::string find_data_folder(const std::string& from_command_line);
std::string default_save_folder();  // $XDG_DATA_HOME/pathstrike or ~/.local/share/pathstrike
