/*
 * Turns a pane into child pieces that stay put until their health runs out, then fall as rigid
 * bodies. FracturePane::build() cuts the cells and gives each its own object, mesh, collider and
 * FracturePiece; later hits on the pane are passed to the nearest intact piece. A piece breaks
 * once, through break_piece(), and its Update() then counts down to its removal. FractureStriker
 * skips the pane and damages the struck piece directly. Pushes and damage meet through a frame
 * stamp, so their order within a frame matters.
 */
#include "platform/fx/fracture_pane.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_filter.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace pf::fx {

// ---------------------------------------------------------------- piece

void FracturePiece::damage(float amount) {
    // Written as a negated comparison so that a NaN amount is refused along with zero and negative
    // ones.
    if (broken_ || !(amount > 0) || !object().active_in_hierarchy()) return;
    health -= amount;
    if (health <= 0) break_piece();
}

void FracturePiece::push(glm::vec3 force, glm::vec3 point, physics::ForceMode mode) {
    if (broken_) {
        if (auto* rb = object().get_component<Rigidbody>())
            rb->add_force_at_position(force, point, mode);
        return;
    }
    // There is one slot, so a second push in the same frame replaces the first instead of adding
    // to it.
    has_pending_push_ = true;
    pending_frame_ = Time::frame_count();
    pending_force_ = force;
    pending_point_ = point;
    pending_mode_ = mode;
}

void FracturePiece::break_piece() {
    if (broken_) return;
    broken_ = true;
    // Only lowers health: a piece freed at health 1 goes to 0, while one that damage took to -2
    // stays there.
    health = std::min(health, 0.0f);
    fallen_time_ = 0;
    auto* rb = object().get_component<Rigidbody>();
    // A body already on the object is reused with its own mass; only a new one takes the piece's
    // mass, kept above zero.
    if (!rb) {
        rb = object().add_component<Rigidbody>();
        rb->mass = std::max(mass, 1e-3f);
        rb->set_mass(rb->mass);
    }
    rb->set_kinematic(false);
    rb->wake_up();
    // The stamp is compared here as well as in Update(), because a break can come before this
    // frame's Update() has dropped an old push.
    if (has_pending_push_ && pending_frame_ == Time::frame_count())
        rb->add_force_at_position(pending_force_, pending_point_, pending_mode_);
    has_pending_push_ = false;
}

void FracturePiece::Update() {
    if (has_pending_push_ && pending_frame_ != Time::frame_count()) has_pending_push_ = false;
    // A lifetime of zero or less keeps the fallen piece, and the clock does not run before the
    // break.
    if (!broken_ || !(fallenLifetime > 0)) return;
    fallen_time_ += Time::delta_time();
    if (fallen_time_ >= fallenLifetime) object().world().destroy(&object());
}

// ---------------------------------------------------------------- pane

void FracturePane::Awake() {
    build();
}

void FracturePane::build() {
    if (built_) return;
    // Set before the checks, so a pane with a bad size reports it once and is not tried again.
    built_ = true;
    if (!(size.x > 0 && size.y > 0 && size.z > 0)) {
        char msg[160];
        std::snprintf(msg, sizeof msg,
                      "breakable pane \"%s\": size (%g, %g, %g) must be positive; no pieces made",
                      object().name().c_str(), size.x, size.y, size.z);
        log_error(msg);
        return;
    }
    // Only warns; make_fracture_cells() does the clamping.
    if (pieceCount < 1 || pieceCount > 256) {
        char msg[160];
        std::snprintf(msg, sizeof msg,
                      "breakable pane \"%s\": pieceCount %d is outside 1..256; clamped",
                      object().name().c_str(), pieceCount);
        log_warning(msg);
    }

    // The authored stand-in (a box renderer and collider) gives way to the pieces.
    std::shared_ptr<render::Material> mat;
    // The pieces share one copy, so changing it leaves the source material alone. The pane's own
    // field wins over its renderer's material; with neither, the new renderers keep their default.
    if (material) mat = std::make_shared<render::Material>(*material.get());
    if (auto* own = object().get_component<MeshRenderer>()) {
        if (!mat) mat = std::make_shared<render::Material>(*own->shared_material());
        own->set_enabled(false);
    }
    // Runs before any piece exists and touches only this object's colliders, which would otherwise
    // overlap the pieces.
    for (Collider* c : object().get_components<Collider>()) c->set_enabled(false);

    const auto cells =
        make_fracture_cells({size.x, size.y}, pieceCount, layout, std::uint32_t(seed));
    World& w = object().world();
    int index = 0;
    for (const FractureCell& cell : cells) {
        // Skipped cells use up no index, so names stay consecutive, but there can be fewer pieces
        // than pieceCount.
        if (cell.polygon.size() < 3 || cell.area <= 0) continue;
        Object* o = w.create_object("Piece " + std::to_string(index++), &object());
        o->set_active(false);  // colliders join the physics world once their shape is set
        o->set_layer(object().layer());
        o->set_tag(object().tag());
        // The object sits at the cell's centroid, and the mesh and collider points are made
        // relative to it, so together they land back in place.
        o->transform().set_local_position({cell.centroid, 0});
        auto* filter = o->add_component<MeshFilter>();
        filter->set_mesh(
            std::make_shared<render::Mesh>(make_prism_mesh(cell.polygon, cell.centroid, size.z)));
        auto* ren = o->add_component<MeshRenderer>();
        if (mat) ren->set_material(mat);
        if (layout == FractureLayout::Grid) {
            auto* box = o->add_component<BoxCollider>();
            // Relies on the brick corner order from grid_cells(). A brick's centroid is its
            // middle, so the box needs no offset.
            const glm::vec2 lo = cell.polygon[0], hi = cell.polygon[2];
            box->size = {hi.x - lo.x, hi.y - lo.y, size.z};
            box->refresh();
        } else {
            // Voronoi cells have slanted sides that a box would not match, so the prism's corners
            // are used.
            auto* mc = o->add_component<MeshCollider>();
            mc->convex = true;
            mc->set_mesh(prism_corners(cell.polygon, cell.centroid, size.z), {});
        }
        auto* piece = o->add_component<FracturePiece>();
        piece->health = pieceHealth;
        // Volume times density: the default 1 by 1 by 0.02 pane in 8 pieces averages 0.125 * 0.02
        // * 2500 = 6.25 kg each.
        piece->mass = std::max(cell.area * size.z * density, 1e-3f);
        piece->fallenLifetime = fallenLifetime;
        piece->pane_ = this;
        pieces_.emplace_back(piece);
        o->set_active(true);
    }
}

int FracturePane::intact_count() const {
    // Fallen pieces may have been destroyed, so a reference can come back null and is skipped.
    int n = 0;
    for (const auto& p : pieces_)
        if (auto* piece = p.get(); piece && !piece->broken()) ++n;
    return n;
}

FracturePiece* FracturePane::nearest_intact(glm::vec3 world_point) const {
    FracturePiece* best = nullptr;
    float best_d = std::numeric_limits<float>::max();
    for (const auto& p : pieces_) {
        FracturePiece* piece = p.get();
        if (!piece || piece->broken()) continue;
        // Measures to the piece's position, its centroid, not to its edges, so a small neighbour
        // can win over a large piece that contains the point. On a tie the earlier piece stays.
        const float d = glm::distance(piece->transform().position(), world_point);
        if (d < best_d) best_d = d, best = piece;
    }
    return best;
}

bool FracturePane::damage(glm::vec3 point, float amount) {
    // True means a piece was found, not that it was hurt: the piece may still ignore the amount.
    FracturePiece* p = nearest_intact(point);
    if (!p) return false;
    p->damage(amount);
    return true;
}

bool FracturePane::push(glm::vec3 point, glm::vec3 force, physics::ForceMode mode) {
    // To launch a piece, call this before damage() at the same point. Once damage has broken the
    // piece it no longer counts as intact, and the push would go to the next one.
    FracturePiece* p = nearest_intact(point);
    if (!p) return false;
    p->push(force, point, mode);
    return true;
}

void FracturePane::break_all() {
    // Pieces already broken ignore the call, so repeating it is harmless.
    for (const auto& p : pieces_)
        if (auto* piece = p.get()) piece->break_piece();
}

// ---------------------------------------------------------------- striker

void FractureStriker::OnCollisionEnter(const Collision& c) {
    if (!c.gameObject) return;
    // Looks only on the struck object itself, which works because build() puts collider and
    // FracturePiece on the same object.
    if (auto* piece = c.gameObject->get_component<FracturePiece>()) piece->damage(damage);
}

namespace {
// These numbers repeat the values of FractureLayout and must change with them.
const EnumRegistrar<FractureLayout> layout_names({{"Voronoi", 0}, {"Grid", 1}});

const ComponentRegistrar<FracturePane> pane_type("FracturePane", [](TypeBuilder<FracturePane>& t) {
    t.field("size", &FracturePane::size)
        .field("pieceCount", &FracturePane::pieceCount)
        .field("layout", &FracturePane::layout)
        .field("pieceHealth", &FracturePane::pieceHealth)
        .field("density", &FracturePane::density)
        .field("fallenLifetime", &FracturePane::fallenLifetime)
        .field("seed", &FracturePane::seed)
        .field("material", &FracturePane::material)
        .operation("BreakAll", &FracturePane::break_all);
});
const ComponentRegistrar<FracturePiece> piece_type(
    "FracturePiece", [](TypeBuilder<FracturePiece>& t) {
        t.field("health", &FracturePiece::health)
            .field("mass", &FracturePiece::mass)
            .field("fallenLifetime", &FracturePiece::fallenLifetime)
            .operation("Break", &FracturePiece::break_piece);
    });
const ComponentRegistrar<FractureStriker> striker_type("FractureStriker",
                                                       [](TypeBuilder<FractureStriker>& t) {
                                                           t.field("damage",
                                                                   &FractureStriker::damage);
                                                       });
}  // namespace

}  // namespace pf::fx
