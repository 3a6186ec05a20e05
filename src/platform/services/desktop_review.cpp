/*
 * Builds the rating dialog as a tree of objects in the running world: a canvas root with a shade,
 * and a panel holding two texts and two buttons. A button's listener stores the outcome in the
 * shared State, destroys the tree and clears the dialog reference, which lets the next request
 * open a new one. Without an engine or a ui system, a request is only counted and logged.
 */
#include "platform/services/desktop_review.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace pf::services {

// Held by shared pointer so that the button listeners can watch it weakly and find out when the
// backend is gone.
struct DesktopReview::State {
    Ref<Object> dialog;
    int requests = 0;
    ReviewOutcome outcome = ReviewOutcome::None;
};

namespace {

ui::RectTransform* rect(Object* o, glm::vec2 anchor_min, glm::vec2 anchor_max, glm::vec2 size,
                        glm::vec2 position = glm::vec2(0)) {
    auto* r = o->add_component<ui::RectTransform>();
    r->anchor_min = anchor_min;
    r->anchor_max = anchor_max;
    r->size_delta = size;
    r->anchored_position = position;
    return r;
}

void label(World& w, Object* parent, const char* name, const char* text, int size,
           glm::vec2 position, glm::vec2 box) {
    Object* o = w.create_object(name, parent);
    rect(o, glm::vec2(0.5f), glm::vec2(0.5f), box, position);
    auto* t = o->add_component<ui::Text>();
    t->text = text;
    t->font_size = size;
}

Object* button(World& w, Object* parent, const char* name, const char* text, glm::vec2 position,
               glm::vec4 colour) {
    Object* o = w.create_object(name, parent);
    rect(o, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(170, 64), position);
    o->add_component<ui::Image>()->color = colour;
    o->add_component<ui::Button>();
    // The label is a child with the same 170 by 64 box as its button.
    label(w, o, "Label", text, 28, glm::vec2(0), glm::vec2(170, 64));
    return o;
}

}  // namespace

DesktopReview::DesktopReview() : state_(std::make_shared<State>()) {}

// An open dialog stays with its scene (its buttons then do nothing): the world may already be
// gone when the backend is, so it is not touched here.
DesktopReview::~DesktopReview() = default;

int DesktopReview::request_count() const {
    return state_->requests;
}
Object* DesktopReview::dialog() const {
    return state_->dialog.get();
}
ReviewOutcome DesktopReview::last_outcome() const {
    return state_->outcome;
}

void DesktopReview::request_review() {
    // Counted before the early returns, so request_count includes requests that open no dialog.
    ++state_->requests;
    if (state_->dialog.get()) return;
    Engine* engine = Engine::current();
    if (!engine || !ui::UiSystem::current()) {
        log("review: rating requested (no interface running to show the dialog)");
        return;
    }
    World& w = engine->world();
    Object* root = w.create_object(kDialogName);
    auto* canvas = root->add_component<ui::Canvas>();
    canvas->sort_order = 1000;  // above every scene canvas
    root->add_component<ui::RectTransform>();

    // A shade over the whole screen takes the pointer while the dialog is open.
    Object* shade = w.create_object("Shade", root);
    rect(shade, glm::vec2(0), glm::vec2(1), glm::vec2(0));
    shade->add_component<ui::Image>()->color = glm::vec4(0, 0, 0, 0.6f);

    Object* panel = w.create_object("Panel", root);
    rect(panel, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(440, 260));
    panel->add_component<ui::Image>()->color = glm::vec4(0.12f, 0.13f, 0.16f, 1.0f);
    label(w, panel, "Title", "<b>Enjoying Pathstrike?</b>", 34, glm::vec2(0, 70),
          glm::vec2(400, 50));
    label(w, panel, "Message", "Tell us how you like it with a rating.", 24, glm::vec2(0, 15),
          glm::vec2(400, 40));
    // The buttons sit at x 95 and -95, which is 190 apart; at 170 wide they leave a gap of 20.
    Object* rate =
        button(w, panel, "Rate", "Rate", glm::vec2(95, -70), glm::vec4(0.95f, 0.7f, 0.15f, 1.0f));
    // answer looks the buttons up by object name, "Panel/Rate" and "Panel/Not Now", so a renamed
    // button must be changed there too. The visible text can change freely.
    Object* later = button(w, panel, "Not Now", "Not now", glm::vec2(-95, -70),
                           glm::vec4(0.35f, 0.37f, 0.42f, 1.0f));

    // The buttons outlive neither the dialog nor this backend: they hold the state weakly.
    std::weak_ptr<State> weak = state_;
    auto choose = [weak](ReviewOutcome outcome) {
        if (auto s = weak.lock()) {
            s->outcome = outcome;
            log(outcome == ReviewOutcome::Rated ? "review: the player chose to rate the game"
                                                : "review: the player put the rating off");
            // The world is taken from the dialog itself, so the listener needs no reference to w.
            // The object is destroyed while the reference still names it, and the reference is
            // cleared afterwards.
            if (Object* d = s->dialog.get()) d->world().destroy(d);
            s->dialog.reset();
        }
    };
    rate->get_component<ui::Button>()->listeners.push_back(
        [choose] { choose(ReviewOutcome::Rated); });
    later->get_component<ui::Button>()->listeners.push_back(
        [choose] { choose(ReviewOutcome::Dismissed); });
    state_->dialog.reset(root);
    // Forgets the answer to an earlier dialog, so last_outcome stays None until this one is
    // answered.
    state_->outcome = ReviewOutcome::None;
    log("review: rating dialog shown");
}

void DesktopReview::answer(ReviewOutcome outcome) {
    Object* d = state_->dialog.get();
    if (!d) return;
    // Any outcome other than Rated, None included, presses "Not Now".
    const char* name = outcome == ReviewOutcome::Rated ? "Panel/Rate" : "Panel/Not Now";
    if (Object* b = d->find(name))
        if (auto* button = b->get_component<ui::Button>()) button->click();
}

}  // namespace pf::services
