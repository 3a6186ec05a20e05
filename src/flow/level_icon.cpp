/*
 * Sets up a map icon by comparing its level number with the overall level, then switches on the
 * badge that fits the level type and greys it for a level already done. Empty references are
 * skipped, so an icon may lack some of its parts.
 */
#include "flow/level_icon.h"

#include <string>

#include "framework/level_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {
void show(const pf::Ref<pf::Object>& o, bool shown) {
    if (pf::Object* p = o.get()) p->set_active(shown);
}
// Takes null and objects without an Image, so callers need not test for either.
void grey(pf::Object* o) {
    if (!o) return;
    if (auto* image = o->get_component<pf::ui::Image>())
        image->color = glm::vec4(0.5f, 0.5f, 0.5f, 1);
}
}  // namespace

void LevelIcon::SetLevel(int level, ::LevelType levelType) {
    _level = level;
    if (pf::ui::Text* t = levelNumber.get()) t->text = std::to_string(level);
    // The counters are not loaded here; LevelMap::Awake calls EnsureLoaded before it sets its
    // icons.
    const int c = Tarsel::LevelManager::OverallLevel();
    // The three comparisons exclude each other, which keeps one state object shown: with the
    // overall level at 7, icon 6 is completed, 7 current and 8 upcoming.
    show(current, level == c);
    show(upcoming, level > c);
    show(completed, level < c);
    show(bonus, levelType == ::LevelType::COMBO);
    show(sniper, levelType == ::LevelType::SNIPER);
    show(boss, levelType == ::LevelType::BOSS);
    // The current level and later ones keep their badge colours.
    if (level >= c) return;
    // A done level's badge is greyed, with the picture on the boss and sniper badges.
    pf::Object* badge = levelType == ::LevelType::COMBO    ? bonus.get()
                        : levelType == ::LevelType::SNIPER ? sniper.get()
                        : levelType == ::LevelType::BOSS   ? boss.get()
                                                           : nullptr;
    // EXECUTE and HOSTAGE levels have no badge, so null arrives here and nothing is greyed.
    grey(badge);
    if (badge && levelType != ::LevelType::COMBO && badge->child_count() > 0) grey(badge->child(0));
}

namespace {
const pf::ComponentRegistrar<LevelIcon> level_icon_type(
    "LevelIcon", [](pf::TypeBuilder<LevelIcon>& t) {
        t.field("upcoming", &LevelIcon::upcoming)
            .field("current", &LevelIcon::current)
            .field("completed", &LevelIcon::completed)
            .field("boss", &LevelIcon::boss)
            .field("bonus", &LevelIcon::bonus)
            .field("sniper", &LevelIcon::sniper)
            .field("levelNumber", &LevelIcon::levelNumber);
    });
}  // namespace
