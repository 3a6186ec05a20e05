/*
 * Resolves both folders to strings; a data folder that was given is returned as it stands.
 */
#include "app/data_folder.h"

#include "platform/files/packaged_files.h"
#include "platform/store/save_dir.h"

std::string find_data_folder(const std::string& given) {
    if (!given.empty()) return given;
    return pf::PackagedFiles::default_root().string();
}

std::string default_save_folder() { return pf::default_save_dir().string(); }
