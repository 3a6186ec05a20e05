/*
 * Registers the SkinModel component with its one field, so authored content can say which object
 * is the sunglasses; no behaviour runs here.
 */
#include "progression/skin_model.h"

#include "platform/content/type_registry.h"

namespace {
const pf::ComponentRegistrar<SkinModel> skin_model_type("SkinModel",
                                                        [](pf::TypeBuilder<SkinModel>& t) {
                                                            t.field("sunglasses",
                                                                    &SkinModel::sunglasses);
                                                        });
}  // namespace
