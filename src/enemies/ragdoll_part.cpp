#include "enemies/ragdoll_part.h"

#include "platform/content/type_registry.h"

// Breakable pieces (glass, crates) take `breakableDamage` from a limb that strikes them; the
// level kit has no breakable pieces yet, so a contact has nothing to break.
void RagdollPart::OnCollisionEnter(const pf::Collision&) {}

namespace {
const pf::ComponentRegistrar<RagdollPart> part_type("RagdollPart",
                                                    [](pf::TypeBuilder<RagdollPart>& t) {
                                                        t.field("breakableDamage",
                                                                &RagdollPart::breakableDamage);
                                                    });
}  // namespace
