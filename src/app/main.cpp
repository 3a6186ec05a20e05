// pathstrike: the game's program. Developer commands (content check, model info) run at once;
// everything else is one run of the game.
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/data_folder.h"
#include "app/game_runtime.h"
#include "app/options.h"
#include "platform/content/content_files.h"
#include "platform/content/validate.h"
#include "platform/files/packaged_files.h"
#include "platform/vox/vox_info.h"

namespace {

// Sets the root and the content reader itself, as GameRuntime::run() does, because no runtime is
// made on this path.
int run_validate(const std::string& data_dir) {
    pf::PackagedFiles::shared().set_root(data_dir);
    pf::set_content_reader([](const std::string& path, std::string& err) {
        return pf::PackagedFiles::shared().read_text(path, &err);
    });
    auto errors = pf::validate_content(data_dir);
    // Repeated lines are printed once, while the total below counts every error and so can be
    // larger than the number of lines.
    for (auto& line : pf::distinct_error_lines(errors)) std::fprintf(stderr, "%s\n", line.c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "validate: %zu error(s) in %s\n", errors.size(), data_dir.c_str());
        return 1;
    }
    std::printf("validate: all content in %s loads\n", data_dir.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions opt;
    std::string error;
    if (!parse_options(argc, argv, opt, error)) {
        std::fprintf(stderr, "pathstrike: %s (see --help)\n", error.c_str());
        return 2;
    }
    // The first request that applies ends the program: help, then model info, then validation,
    // then a game run.
    if (opt.help) {
        std::printf("%s", usage_text());
        return 0;
    }
    if (!opt.vox_info_file.empty()) {
        std::error_code ec;
        // The error_code form gives false for a missing path instead of throwing, so that case
        // goes on to vox_info_main.
        if (std::filesystem::is_directory(opt.vox_info_file, ec)) {
            std::fprintf(stderr, "pathstrike: --vox-info: %s is a folder, expected a .vox file\n",
                         opt.vox_info_file.c_str());
            return 2;
        }
        // Collected in memory because the return code, known only at the end, decides between
        // stdout and stderr.
        std::ostringstream out;
        const int rc = pf::vox::vox_info_main(opt.vox_info_file, out);
        std::fputs(out.str().c_str(), rc == 0 ? stdout : stderr);
        return rc;
    }
    if (opt.validate) return run_validate(find_data_folder(opt.data_dir));
    GameRuntime runtime(opt);
    return runtime.run();
}
