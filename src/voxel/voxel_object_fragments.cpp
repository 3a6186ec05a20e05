// Pre-cut fragments of a voxel object: read from the model's fragment text (or computed when
// there is none), built as hidden child objects, and released by destruction.
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/files/packaged_files.h"
#include "platform/log/log.h"
#include "voxel/voxel_fragment.h"
#include "voxel/voxel_object.h"

// A missing text and one that cannot be read both end in LoadFragments, so fragments are computed
// at load time in either case; the second also logs why the read failed.
void VoxelObject::PrecalculateFragments(int modelIndex) {
    const std::string textPath = voxel::FragmentTextPath(path, modelIndex);
    pf::PackagedFiles& files = pf::PackagedFiles::shared();
    if (files.exists(textPath)) {
        std::string error;
        if (auto text = files.read_text(textPath, &error)) {
            // Held only during the call, so that the warning in ProcessFragments can name the
            // file; with an empty path it says "text" instead.
            fragmentTextPath_ = textPath;
            ProcessFragments(*text);
            fragmentTextPath_.clear();
            return;
        }
        pf::log_warning("Fragment file " + textPath + " could not be read: " + error);
    }
    LoadFragments();
}

// Malformed entries cost one joined warning, and whatever the parser did accept is still built.
// The cell count goes to the parser along with the text, since the entries are indices into this
// grid.
void VoxelObject::ProcessFragments(const std::string& text) {
    voxel::FragmentText parsed = voxel::ParseFragmentText(text, data.CellCount());
    if (parsed.badEntries > 0) {
        std::string msg = "Fragment file " +
                          (fragmentTextPath_.empty() ? std::string("text") : fragmentTextPath_) +
                          ": " + std::to_string(parsed.badEntries) +
                          " malformed entries left out (expected cell indices separated by ',')";
        for (const std::string& p : parsed.problems) msg += "; " + p;
        pf::log_warning(msg);
    }
    BuildFragments(parsed.fragments);
}

void VoxelObject::LoadFragments() {
    pf::log_warning("No Fragment File found, consider precaulculating Fragments in the Editor");
    const DestructionPreFragmentSettings& pfs = *destructionPFS;
    auto computed = voxel::ComputeFragments(data, [&pfs] {
        return pf::Random::range(pfs.fragSphereRadiusMin, pfs.fragSphereRadiusMax);
    });
    if (!computed) return;
    // BuildFragments takes optional entries because a parsed text can have gaps; computed
    // fragments are wrapped to fit, and all their slots are filled.
    std::vector<std::optional<std::vector<int>>> slots;
    slots.reserve(computed->size());
    for (auto& f : *computed) slots.emplace_back(std::move(f));
    BuildFragments(slots);
}

// Slot e of fragmentsT belongs to entry e of the input. Entries that are missing, empty or fail to
// build keep a null reference, so later indices do not shift and ReleaseFragment can skip them.
void VoxelObject::BuildFragments(const std::vector<std::optional<std::vector<int>>>& fragments) {
    pf::Object* mesh = MeshObject();
    if (!mesh) return;
    pf::World& world = object().world();
    pf::Object* parent = world.create_object("FragmentParent", mesh);
    parent->transform().set_local_position(glm::vec3(0.0f));
    parent->transform().set_local_rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    parent->transform().set_local_scale(glm::vec3(1.0f));
    fragmentParent.reset(parent);
    fragmentsT.assign(fragments.size(), pf::Ref<pf::Object>());
    const int cells = data.CellCount();
    // Mass is spread evenly over the cells of the grid: with a totalMass of 10 and 1000 cells the
    // share is 0.01, so a fragment of 50 cells weighs 0.5. An empty grid gives 0 instead of a
    // division by zero.
    const float massShare = cells > 0 ? totalMass / static_cast<float>(cells) : 0.0f;
    for (size_t e = 0; e < fragments.size(); ++e) {
        if (!fragments[e] || fragments[e]->empty()) continue;
        const std::vector<int>& indices = *fragments[e];
        // Tints the grid before the piece voxels are read from it below.
        if (debug) {
            const glm::vec4 tint(pf::Random::value(), pf::Random::value(), pf::Random::value(),
                                 1.0f);
            for (int idx : indices) data.Blocks[static_cast<size_t>(idx)].color = tint;
        }
        std::vector<voxel::PieceVoxel> voxels;
        voxels.reserve(indices.size());
        for (int idx : indices) voxels.push_back(voxel::PieceVoxelOf(data, idx));
        pf::Object* o = world.create_object(object().name() + " Fragment " + std::to_string(e));
        o->transform().set_position(WorldOfCell(voxel::GetMinV3(voxels)));
        o->transform().set_parent(&parent->transform(), true);
        o->transform().set_local_scale(glm::vec3(1.0f));
        auto* frag = o->add_component<VoxelFragment>();
        if (!frag->BuildObject(voxels, indices, material, this)) continue;
        fragmentsT[e].reset(o);
        voxel::BodySettings body = OwnerBody(massShare * static_cast<float>(indices.size()));
        // A waiting fragment drops the owner's constraints and collision mode; ReleaseFragment
        // passes the owner's settings unchanged.
        body.constraints = 0;
        body.collisionMode = 0;
        voxel::AddBody(*o, body);
    }
}

// The caller must pass an index within fragmentsT, as it is not range-checked here; an empty slot
// is simply ignored.
void VoxelObject::ReleaseFragment(int f, const glm::vec3& normal) {
    pf::Object* o = fragmentsT[static_cast<size_t>(f)].get();
    if (!o) return;
    auto* frag = o->get_component<VoxelFragment>();
    if (!frag) return;
    const int cells = data.CellCount();
    // Takes the fragment's cells out of the owner's grid. The owner's mesh is not rebuilt here.
    for (int idx : frag->fragment)
        if (idx >= 0 && idx < cells) data.Blocks[static_cast<size_t>(idx)].active = false;
    const float massShare = cells > 0 ? totalMass / static_cast<float>(cells) : 0.0f;
    voxel::AddBody(*o, OwnerBody(massShare * static_cast<float>(frag->fragment.size())));
    o->set_active(true);
    o->transform().set_parent(nullptr, true);
    voxel::AddImpulse(*o, normal * destructionGS->collisionForce);
}
