// Shows the coin balance on its object's text, kept current through the balance's change
// announcement (unsubscribed when destroyed). Behaviour; main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf::ui {
class Text;
}  // namespace pf::ui

class CashDisplay : public pf::Behaviour {
public:
    void Awake() override;
    void OnDestroy() override;
    // Shows the amount as decimal text.
    void UpdateCash(int amount);

private:
    pf::Ref<pf::ui::Text> _display;
};
