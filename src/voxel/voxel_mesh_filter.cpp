/*
 * Converts voxel meshes into render meshes and builds the objects that show them. SetMesh keeps
 * the shared source and gives the object's MeshFilter a separate render mesh made by ToRenderMesh,
 * so a new source mesh has to come through SetMesh to be drawn. Without a MeshFilter the source is
 * only stored; AddVoxelRenderer therefore adds all three components before handing its filter
 * back.
 */
#include "voxel/voxel_mesh_filter.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_filter.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/render/mesh.h"

void VoxelMeshFilter::SetMesh(std::shared_ptr<const VoxelMesh> m) {
    mesh = std::move(m);
    if (mesh) ++installCount;
    // A null or empty mesh passes a null render mesh on, so the previous shape stops being drawn.
    // An empty but non-null mesh still raises installCount.
    if (auto* draw = object().get_component<pf::MeshFilter>())
        draw->set_mesh(mesh && !mesh->Empty() ? voxel::ToRenderMesh(*mesh)
                                              : std::shared_ptr<pf::render::Mesh>());
}

namespace voxel {

std::shared_ptr<pf::render::Mesh> ToRenderMesh(const VoxelMesh& mesh) {
    auto m = std::make_shared<pf::render::Mesh>();
    m->name = "voxel mesh";
    if (mesh.Compact()) {
        m->set_voxel_quads(mesh.quads);
        m->set_bounds(pf::render::Bounds::from_min_max(mesh.boundsMin, mesh.boundsMax));
        return m;
    }
    m->set_index_format(mesh.use32BitInt ? pf::render::IndexFormat::UInt32
                                         : pf::render::IndexFormat::UInt16);
    m->set_vertices(mesh.vertices);
    std::vector<pf::render::Color32> colors(mesh.colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = {mesh.colors[i].r, mesh.colors[i].g, mesh.colors[i].b, mesh.colors[i].a};
    m->set_colors(colors);
    m->set_uv(mesh.uvs);
    m->set_triangles(mesh.triangles);
    // Bounds and normals are derived from the vertices and triangles, so both calls come after the
    // arrays are set. The compact branch returns earlier and uses the stored bounds.
    m->recalculate_bounds();
    m->recalculate_normals();
    return m;
}

VoxelMeshFilter* AddVoxelRenderer(pf::Object& o, const MaterialRef& material) {
    auto* filter = o.add_component<VoxelMeshFilter>();
    o.add_component<pf::MeshFilter>();
    auto* renderer = o.add_component<pf::MeshRenderer>();
    renderer->castShadows = true;
    if (material) renderer->materials = {material};
    return filter;
}

pf::Object* MakeMeshObject(pf::Object& parent, const std::string& name,
                           const glm::vec3& localPosition, const MaterialRef& material) {
    pf::Object* o = parent.world().create_object(name, &parent);
    o->transform().set_local_position(localPosition);
    o->transform().set_local_euler_angles(glm::vec3(-90.0f, 0.0f, 0.0f));
    o->transform().set_local_scale(glm::vec3(1.0f));
    AddVoxelRenderer(*o, material);
    return o;
}

}  // namespace voxel
