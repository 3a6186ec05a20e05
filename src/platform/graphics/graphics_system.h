// Draws each frame: every active mesh renderer, line and particle effect through every camera
// (by depth; cameras with a target texture first), then the interface; optionally writes
// numbered PNG screenshots. An EngineSystem; one at a time; main thread only. Does not own the
// renderer.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/core/engine_system.h"
#include "platform/render/renderer.h"

namespace pf {

class World;
class UiPainter;
namespace ui {
class UiSystem;
}

class GraphicsSystem : public EngineSystem {
public:
    GraphicsSystem(World& world, render::Renderer& renderer, ui::UiSystem* ui);
    ~GraphicsSystem() override;
    static GraphicsSystem* current();

    void render() override;
    // Has the renderer build the shader variants of every material the new scene draws with.
    void scene_loaded() override;
    render::Renderer& renderer() { return renderer_; }
    // Writes frame N to dir/frame_NNNNNN.png every `every` frames (0: never).
    void set_screenshots(std::string dir, int every);
    int screenshots_written() const { return screenshots_; }
    // A render texture by name (made on first use), for cameras and raw images.
    std::shared_ptr<render::RenderTexture> render_texture(const std::string& name, int w = 512, int h = 512);
    // Forgets a named render texture (its GL objects go with the last owner); a camera still
    // naming it makes a new one on its next frame.
    void release_render_texture(const std::string& name) { targets_.erase(name); }
    int64_t frames_rendered() const { return frames_; }

private:
    World& world_;
    render::Renderer& renderer_;
    ui::UiSystem* ui_;
    std::unique_ptr<UiPainter> painter_;
    std::map<std::string, std::shared_ptr<render::RenderTexture>> targets_;
    std::string shot_dir_;
    int shot_every_ = 0;
    int screenshots_ = 0;
    int64_t frames_ = 0;
};

}  // namespace pf
