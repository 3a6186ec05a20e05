// One icon of the level map: its number, whether it is done, the one to play or still to come,
// and a badge for special level types (greyed once done). Behaviour; main thread only.
#pragma once

#include "flow/level_type.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {
class Object;
namespace ui {
class Text;
}  // namespace ui
}  // namespace pf

class LevelIcon : public pf::Behaviour {
public:
    pf::Ref<pf::Object> upcoming, current, completed;  // exactly one is shown
    pf::Ref<pf::Object> boss, bonus, sniper;           // type badges, each with an Image
    pf::Ref<pf::ui::Text> levelNumber;

    // level: the overall level number the icon stands for (from 1).
    void SetLevel(int level, ::LevelType levelType);

    int Level() const { return _level; }

private:
    int _level = 0;
};
