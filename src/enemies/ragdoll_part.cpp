#include "enemies/ragdoll_part.h"

#include <algorithm>

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/fx/fracture_piece.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

void RagdollPart::OnCollisionEnter(const pf::Collision& collision) {
    pf::Object* other = collision.collider ? &collision.collider->object() : collision.gameObject;
    if (!other) return;
    auto* piece = other->get_component<pf::fx::FracturePiece>();
    if (!piece || piece->broken()) return;
    if (!FirstStrikeThisStep(piece)) return;
    piece->damage(breakableDamage);
}

bool RagdollPart::FirstStrikeThisStep(pf::fx::FracturePiece* piece) {
    // The contacts of every collider on a body reach the parts on the body's object as well as
    // the part on the collider's own object, so the record lives on the body's part.
    RagdollPart* keeper = this;
    if (auto* body = object().get_component_in_parent<pf::Rigidbody>())
        if (auto* root_part = body->object().get_component<RagdollPart>()) keeper = root_part;
    const double step = pf::Time::fixed_time();
    auto& strikes = keeper->_strikes;
    std::erase_if(strikes, [step](const Strike& s) { return s.step != step || !s.piece; });
    for (const Strike& s : strikes)
        if (s.piece.get() == piece) return false;
    strikes.push_back({pf::Ref<pf::fx::FracturePiece>(piece), step});
    return true;
}

namespace {
const pf::ComponentRegistrar<RagdollPart> part_type("RagdollPart",
                                                    [](pf::TypeBuilder<RagdollPart>& t) {
                                                        t.field("breakableDamage",
                                                                &RagdollPart::breakableDamage);
                                                    });
}  // namespace
