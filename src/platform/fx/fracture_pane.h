// A breakable pane (glass, thin crates): at Awake it cuts a box of `size` (metres, local axes,
// thickness along z) into `pieceCount` child pieces, each with a mesh, a collider and its own
// health, and hides the object's own stand-in renderer and collider. Behaviour; main thread.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/content/content_value.h"
#include "platform/core/behaviour.h"
#include "platform/fx/fracture_cells.h"
#include "platform/fx/fracture_piece.h"
#include "platform/render/material.h"

namespace pf::fx {

class FracturePane : public Behaviour {
public:
    glm::vec3 size{1, 1, 0.02f};
    int pieceCount = 8;
    FractureLayout layout = FractureLayout::Voronoi;
    float pieceHealth = 1;
    float density = 2500;      // kilograms per cubic metre (glass)
    float fallenLifetime = 5;  // seconds; 0 keeps fallen pieces
    int seed = 1;
    AssetRef<render::Material> material;  // empty: the object's own renderer's, else the default

    // The nearest intact piece to a world point takes the damage; false when none is left.
    bool damage(glm::vec3 point, float amount);
    bool push(glm::vec3 point, glm::vec3 force,
              physics::ForceMode mode = physics::ForceMode::Impulse);
    void break_all();

    // Cuts the pieces now if Awake has not (idempotent).
    void build();
    const std::vector<Ref<FracturePiece>>& pieces() const { return pieces_; }
    int intact_count() const;
    FracturePiece* nearest_intact(glm::vec3 world_point) const;

    void Awake() override;

private:
    std::vector<Ref<FracturePiece>> pieces_;
    bool built_ = false;
};

// Put on a body (a ragdoll limb, a thrown crate): every fracture piece it strikes takes
// `damage`. Behaviour; main thread only.
class FractureStriker : public Behaviour {
public:
    float damage = 3;
    void OnCollisionEnter(const Collision& c) override;
};

}  // namespace pf::fx
