// What a gun button and an attachment button of the gun shop share: name, icon, selection
// frame, equipped mark, and the price or "LEVEL n" text, kept current with the coin balance
// while the button lives. Prices in coins, levels are overall level numbers. Behaviour base;
// main thread only.
#pragma once

#include <string>

#include "platform/content/type_registry.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

namespace pf::ui {
class Text;
}

class GunShopButton : public pf::Behaviour {
public:
    pf::Ref<pf::ui::Text> nameDisplay;
    pf::Ref<pf::ui::Image> iconDisplay;
    pf::Ref<pf::Object> selectedFrame;
    pf::Ref<pf::Object> equippedIcon;
    pf::Ref<pf::ui::Text> priceDisplay;
    pf::Ref<pf::ui::Text> levelRequiredDisplay;
    bool IsUnlocked = false;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Init(bool unlocked, const pf::ui::SpriteName& icon, const std::string& name, int price,
              int levelRequired);
    void SetAsUnlocked();
    void CheckValues(int coins);
    // Tapped: unless `onlyEnableFrame`, the shop selects this item; the frame shows.
    void Selected(bool onlyEnableFrame);
    void Deselect();
    void ToggleEquipped(bool equipped);

    // Read by tests and the autoplayer.
    int Price() const { return _price; }
    int LevelRequired() const { return _levelRequired; }
    bool IsSelected() const;
    bool IsEquipped() const;

    // Registers the shared fields and operations on a button type's table.
    template <class T>
    static void RegisterShared(pf::TypeBuilder<T>& t) {
        using Text = pf::Ref<pf::ui::Text>;
        using Obj = pf::Ref<pf::Object>;
        t.field("nameDisplay", static_cast<Text T::*>(&T::nameDisplay))
            .field("iconDisplay", static_cast<pf::Ref<pf::ui::Image> T::*>(&T::iconDisplay))
            .field("selectedFrame", static_cast<Obj T::*>(&T::selectedFrame))
            .field("equippedIcon", static_cast<Obj T::*>(&T::equippedIcon))
            .field("priceDisplay", static_cast<Text T::*>(&T::priceDisplay))
            .field("levelRequiredDisplay", static_cast<Text T::*>(&T::levelRequiredDisplay))
            .field("IsUnlocked", static_cast<bool T::*>(&T::IsUnlocked))
            .operation("Selected", static_cast<void (T::*)(bool)>(&T::Selected))
            .operation("Deselect", static_cast<void (T::*)()>(&T::Deselect))
            .operation("ToggleEquipped", static_cast<void (T::*)(bool)>(&T::ToggleEquipped));
    }

protected:
    // Tells the shop this button's item is selected.
    virtual void Select() = 0;

private:
    void Subscribe();
    int _price = 0;
    int _levelRequired = 0;
    bool _subscribed = false;
};
