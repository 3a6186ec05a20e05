// Checks every content file of a data folder without running anything: scenes of the build
// list, templates, and assets that name their record type with "$type". Main thread only.
#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/content/load_context.h"

namespace pf {

class Object;

// Checks the game adds to validation: rules of authoring no single field can express (an exit
// needs its collider, a draw point its enemies). Run on every scene and template checked, on
// each object; report with ctx.error_at(path_of(object) ...). Registered at start-up.
using ObjectCheck = std::function<void(Object& object, LoadContext& ctx)>;
void register_object_check(ObjectCheck check);
// Whether a template's root object carries a component of `type` (or of a type derived from
// it) by its authored entries. A root that places another template counts as carrying it (that
// template is checked on its own).
struct Template;
bool template_root_has(const Template& t, std::type_index type);
// Checks of a catalogue asset's record after it loaded (`record` is the asset).
using RecordCheck = std::function<void(const void* record, LoadContext& ctx)>;
void register_record_check(std::type_index type, RecordCheck check);
// Runs the registered object checks over a built tree (used by the content checks).
void run_object_checks(Object& root, LoadContext& ctx);

// `data_root` is walked for *.json files; text is read through the installed content reader.
// Returns every error found (empty when all content loads).
std::vector<ContentError> validate_content(const std::string& data_root);

}  // namespace pf
