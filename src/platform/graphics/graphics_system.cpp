/*
 * Turns the world's components into one drawn frame. render() opens the frame, sets the lighting,
 * submits meshes, lines and live particle effects, then draws the cameras in order, paints the
 * interface over them and closes the frame; only then may a screenshot be saved. Named render
 * textures sit in one map, so a camera and other users of the same name share one texture.
 * scene_loaded() does the costly material work ahead of the first frame.
 */
#include "platform/graphics/graphics_system.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

#include "platform/core/world.h"
#include "platform/graphics/camera_component.h"
#include "platform/graphics/light_component.h"
#include "platform/graphics/line_renderer_component.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_system.h"
#include "platform/graphics/ui_painter.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/draw_item.h"
#include "platform/render/light.h"
#include "platform/render/render_texture.h"
#include "platform/time/time.h"
#include "platform/ui/ui_system.h"

namespace pf {

bool material_assets_registered();
bool mesh_assets_registered();

namespace {
GraphicsSystem* g_current = nullptr;
}

GraphicsSystem::GraphicsSystem(World& world, render::Renderer& renderer, ui::UiSystem* ui)
    : world_(world), renderer_(renderer), ui_(ui), painter_(std::make_unique<UiPainter>(renderer)) {
    (void)material_assets_registered();
    (void)mesh_assets_registered();
    g_current = this;
}

GraphicsSystem::~GraphicsSystem() {
    // A system constructed later has taken over the pointer, so this one clears it only while it
    // still points here.
    if (g_current == this) g_current = nullptr;
}

GraphicsSystem* GraphicsSystem::current() { return g_current; }

void GraphicsSystem::set_screenshots(std::string dir, int every) {
    shot_dir_ = std::move(dir);
    shot_every_ = every;
    if (!shot_dir_.empty()) {
        // With the error code a failure is returned rather than thrown, so a folder that cannot be
        // made costs a warning and not the run.
        std::error_code ec;
        std::filesystem::create_directories(shot_dir_, ec);
        if (ec) log_warning("cannot make the screenshot folder " + shot_dir_ + ": " + ec.message());
    }
}

std::shared_ptr<render::RenderTexture> GraphicsSystem::render_texture(const std::string& name, int w, int h) {
    // The size counts only when the texture is made: a later call with other numbers gets the
    // existing texture. A slot that is still null is tried again.
    auto& t = targets_[name];
    if (!t) t = renderer_.create_render_texture(w, h);
    return t;
}

void GraphicsSystem::scene_loaded() {
    // Built now, a shader variant costs the load rather than a stall in the scene's first frames
    // (the voxel variant of a material included).
    std::unordered_set<const render::Material*> seen;
    // The set holds material addresses, so a material shared by many renderers is prepared once.
    for (MeshRenderer* r : world_.find_objects_of_type<MeshRenderer>())
        for (const auto& m : r->draw_materials())
            if (m && seen.insert(m.get()).second) renderer_.prepare(*m);
}

void GraphicsSystem::render() {
    ++frames_;
    const int w = int(Input::screen_width()), h = int(Input::screen_height());
    renderer_.begin_frame(w, h);

    // Without a Light or a RenderSettings in the world, the values render::Lighting starts with
    // stay in force.
    render::Lighting lighting;
    if (auto* light = world_.find_object_of_type<Light>()) {
        lighting.sun.direction = light->transform().forward();
        lighting.sun.color = glm::vec3(light->color);
        lighting.sun.intensity = light->intensity;
    }
    if (auto* settings = world_.find_object_of_type<RenderSettings>()) lighting.ambient = glm::vec3(settings->ambientLight);
    renderer_.set_lighting(lighting);

    for (MeshRenderer* r : world_.find_objects_of_type<MeshRenderer>()) {
        render::Mesh* mesh = r->draw_mesh();
        if (!mesh || !mesh->valid()) continue;
        const auto& mats = r->draw_materials();
        const glm::mat4 m = r->transform().local_to_world();
        const uint32_t layer = uint32_t(r->object().layer());
        // A mesh that reports no submeshes is still submitted once.
        const int subs = std::max(1, mesh->submesh_count());
        for (int s = 0; s < subs; ++s) {
            render::DrawItem item;
            item.mesh = mesh;
            // Surplus submeshes reuse the last material: two materials on three submeshes give
            // indices 0, 1, 1. An empty list would give -1, so MeshRenderer must keep at least one
            // material in it.
            item.material = mats[size_t(std::min<int>(s, int(mats.size()) - 1))].get();
            item.world = m;
            item.submesh = subs > 1 ? s : -1;
            item.layer = layer;
            renderer_.submit(item);
        }
    }
    for (LineRenderer* l : world_.find_objects_of_type<LineRenderer>())
        if (l->position_count() >= 2) renderer_.submit(l->line());
    for (ParticleSystem* p : world_.find_objects_of_type<ParticleSystem>())
        if (p->is_alive()) renderer_.submit(p->effect());

    auto cameras = world_.find_objects_of_type<Camera>();
    // Texture cameras go first, whatever their depth, so that screen cameras and the interface
    // find this frame's pictures ready. Equal depths keep the order in which the world returned
    // them.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
        const bool at = !a->targetTexture.empty(), bt = !b->targetTexture.empty();
        if (at != bt) return at;
        return a->depth < b->depth;
    });
    // A screen camera that clears the colour covers the whole screen, so the screen cameras
    // drawn before it (lower depth) would be painted over: only it and those after it draw.
    size_t covering = 0;
    // Ends at the last such camera. For screen cameras at depths 0, 1 and 2 where only the last
    // has clearDepthOnly, it is 1: camera 0 is skipped, 1 and 2 draw.
    for (size_t i = 0; i < cameras.size(); ++i)
        if (cameras[i]->targetTexture.empty() && !cameras[i]->clearDepthOnly) covering = i;
    std::map<std::string, unsigned> named;
    for (size_t i = 0; i < cameras.size(); ++i) {
        Camera* c = cameras[i];
        if (!c->targetTexture.empty()) {
            auto target = render_texture(c->targetTexture);
            // Compared before the assignment below, which would make the two equal. True on first
            // use and after a released texture was made anew.
            const bool fresh = c->raw().target != target;
            c->raw().target = target;
            if (target) {
                c->raw().pixel_rect = {0, 0, float(target->width()), float(target->height())};
                // Recorded before the on-demand check, so the interface can still show the last
                // picture of a camera that does not draw this frame.
                named[c->targetTexture] = target->texture_id();
            }
            if (c->renderOnDemand && !c->take_render_request(fresh)) continue;
        } else {
            // Lets go of a texture left from a time when this camera had a target name.
            c->raw().target.reset();
            if (i < covering) continue;
        }
        renderer_.render_camera(c->view());
    }
    if (ui_) painter_->paint(ui_->draw_list(), named);
    renderer_.end_frame();

    // The number comes from Time, not from frames_: with a step of 30, frame 60 is written as
    // frame_000060.png. Only a successful save is counted.
    if (shot_every_ > 0 && !shot_dir_.empty() && Time::frame_count() % shot_every_ == 0) {
        char name[64];
        std::snprintf(name, sizeof name, "frame_%06lld.png", (long long)Time::frame_count());
        if (renderer_.save_png((std::filesystem::path(shot_dir_) / name).string())) ++screenshots_;
    }
}

}  // namespace pf
