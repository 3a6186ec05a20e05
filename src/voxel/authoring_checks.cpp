// Authoring rules of voxel objects that --validate enforces: the ".vox" model a voxel object
// names reads, the model it builds exists, the fragment texts it would read are lists of the
// model's cells, and its fragment size and radius ranges are ranges.
#include <cstdio>
#include <string>

#include "platform/content/validate.h"
#include "platform/core/object.h"
#include "platform/files/packaged_files.h"
#include "platform/vox/vox_reader.h"
#include "voxel/fragments.h"
#include "voxel/voxel_from_vox.h"
#include "voxel/voxel_object.h"
#include "voxel/voxel_settings.h"

namespace {

// Prints a float compactly for messages: 0.5 gives "0.5", where std::to_string would give
// "0.500000". Six significant digits with sign and exponent fit easily in 32 characters.
std::string number_text(float x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(x));
    return buf;
}

// Checks the fragment text of one model and reports at most one error for it. The model is turned
// into a grid only when a text exists and can be read.
void check_fragment_text(const VoxelObject& v, const pf::vox::VoxFile& file,
                         const pf::vox::Model& model, int modelIndex, const std::string& at,
                         pf::LoadContext& ctx) {
    const std::string textPath = voxel::FragmentTextPath(v.path, modelIndex);
    pf::PackagedFiles& files = pf::PackagedFiles::shared();
    if (!files.exists(textPath)) return;  // computed at load instead
    std::string error;
    auto text = files.read_text(textPath, &error);
    if (!text) {
        ctx.error_at(at, "fragment text \"" + textPath + "\" cannot be read: " + error);
        return;
    }
    // The grid is needed just for its cell count, the bound given to the parser; if none can be
    // built the bound is 0.
    std::optional<VoxelData> grid = GenerateVoxelData(file, model);
    const int cells = grid ? grid->CellCount() : 0;
    voxel::FragmentText parsed = voxel::ParseFragmentText(*text, cells);
    if (parsed.badEntries == 0) return;
    std::string msg = "fragment text \"" + textPath + "\": " + std::to_string(parsed.badEntries) +
                      " entries are not lists of the model's cell indices separated by ','";
    // The count comes first, then the details the parser kept, all in one message.
    for (const std::string& p : parsed.problems) msg += "; " + p;
    ctx.error_at(at, msg);
}

// Initialising this constant runs the lambda and so registers the check before it is needed; the
// bool itself carries no information. In the check, bad ranges are reported and checking goes on,
// whereas a missing, unreadable or empty model ends it, because the later steps need the model.
const bool registered = [] {
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* v = o.get_component<VoxelObject>();
        if (!v) return;
        std::string at = ctx.path_of(&o);
        // An empty path would leave the error without a place, so it is shown as "/".
        if (at.empty()) at = "/";
        const std::string who = "the voxel object \"" + o.transform().path() + "\"";
        // Equal bounds pass: 5 to 5 is a valid range, 6 to 5 is reported.
        if (const auto& f = v->destructionFNRS; f && f->minFragmentSize > f->maxFragmentSize)
            ctx.error_at(at, who + " breaks off fragments from minFragmentSize " +
                                 std::to_string(f->minFragmentSize) + " to maxFragmentSize " +
                                 std::to_string(f->maxFragmentSize) +
                                 " (expected the minimum not above the maximum)");
        // A negative maximum needs no test of its own: with a minimum of 0 or more it already lies
        // below the minimum. So 0 to 0 passes, while -1 to 2 and 3 to 2 are reported.
        if (const auto& p = v->destructionPFS;
            p && (p->fragSphereRadiusMin < 0 || p->fragSphereRadiusMin > p->fragSphereRadiusMax))
            ctx.error_at(at, who + " cuts fragments with radii from fragSphereRadiusMin " +
                                 number_text(p->fragSphereRadiusMin) + " to fragSphereRadiusMax " +
                                 number_text(p->fragSphereRadiusMax) +
                                 " (expected 0 or more, the minimum not above the maximum)");
        if (v->path.empty()) {
            ctx.error_at(
                at, "the voxel object \"" + o.transform().path() + "\" names no model (\"path\")");
            return;
        }
        std::string error;
        auto bytes = pf::PackagedFiles::shared().read_bytes(v->path, &error);
        if (!bytes) {
            ctx.error_at(at, "voxel model \"" + v->path + "\" cannot be read: " + error);
            return;
        }
        pf::vox::VoxResult result = pf::vox::read_vox(*bytes);
        if (!result.ok()) {
            ctx.error_at(
                at, "voxel model \"" + v->path + "\" is not readable: " + result.error.message);
            return;
        }
        // buildModel and the index given to FragmentTextPath both count in this order, not
        // necessarily the order in the file.
        const auto models = voxel::ModelsInBuildOrder(*result.file);
        if (models.empty()) {
            ctx.error_at(at, "voxel model \"" + v->path + "\" holds no models");
            return;
        }
        // The index matters only when a single model is built: with 3 models, 0 to 2 pass and 3 is
        // reported.
        if (!v->buildEntire && (v->buildModel < 0 || v->buildModel >= int(models.size()))) {
            ctx.error_at(at, "buildModel " + std::to_string(v->buildModel) + " of \"" + v->path +
                                 "\" is not one of its " + std::to_string(models.size()) +
                                 " models");
            return;
        }
        if (!v->destructible || v->destructionType != DestructionType::PreCalculatedFragments)
            return;
        // Either every model or just buildModel, which the test above has shown to be in range.
        for (int i = 0; i < int(models.size()); ++i)
            if (v->buildEntire || i == v->buildModel)
                check_fragment_text(*v, *result.file, *models[size_t(i)], i, at, ctx);
    });
    return true;
}();

}  // namespace
