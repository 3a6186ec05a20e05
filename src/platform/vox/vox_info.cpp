/*
 * Prints a summary of a .vox file, or one line saying why there is none. vox_info_main opens the
 * file, loads it whole, parses it with read_vox and prints the text from describe, returning 1 at
 * the first step that fails. describe only formats a VoxFile that is already parsed.
 */
#include "platform/vox/vox_info.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/vox/vox_reader.h"

namespace pf::vox {

std::string describe(const VoxFile& file) {
    std::ostringstream s;
    s << "version " << file.version << ", " << file.models.size()
      << (file.models.size() == 1 ? " model" : " models") << ", palette "
      << (file.has_palette ? "from the file" : "default") << "\n";
    std::size_t total = 0;
    for (std::size_t i = 0; i < file.models.size(); ++i) {
        const Model& m = file.models[i];
        total += m.voxels.size();
        s << "  model " << i << ": " << m.size.x << " x " << m.size.y << " x " << m.size.z << ", "
          << m.voxels.size() << " voxels\n";
    }
    s << "total voxels: " << total << "\n";
    s << "placements: " << file.placements.size()
      << (file.has_scene_graph ? " (scene graph)" : " (file order, no scene graph)") << "\n";
    for (std::size_t i = 0; i < file.placements.size(); ++i) {
        const Placement& p = file.placements[i];
        s << "  " << i << ": model " << p.model_index;
        if (!p.name.empty()) s << " \"" << p.name << "\"";
        // Placements made without a scene graph keep node id -1 and a zero translation, so neither
        // is printed for them.
        if (file.has_scene_graph) {
            s << " node " << p.transform_node_id << " at (" << p.world_translation.x << ", "
              << p.world_translation.y << ", " << p.world_translation.z << ")";
            // The identity value 4 is left out. The cast matters because a std::uint8_t would be
            // printed as a character.
            if (p.rotation_bits != 4) s << " rotation " << int(p.rotation_bits);
            if (p.hidden) s << " hidden";
        }
        s << "\n";
    }
    return s.str();
}

int vox_info_main(const std::string& path, std::ostream& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out << "vox-info: cannot open " << path << "\n";
        return 1;
    }
    // The stream buffer iterators copy raw bytes without skipping whitespace. The extra
    // parentheses stop the line from being read as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) {
        out << "vox-info: cannot read " << path << "\n";
        return 1;
    }
    const VoxResult r = read_vox(bytes);
    if (!r.ok()) {
        out << "vox-info: " << path << ": " << r.error.message << "\n";
        return 1;
    }
    out << path << ": " << describe(*r.file);
    return 0;
}

}  // namespace pf::vox
