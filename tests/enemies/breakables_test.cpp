// Breakable panes meet the game: falling ragdoll limbs and bullets break their pieces.
#include "enemies/enemy_ragdoll.h"
#include "enemies/ragdoll_part.h"
#include "enemy_fixture.h"
#include "platform/content/type_registry.h"
#include "platform/core/euler.h"
#include "platform/fx/fracture_pane.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "player/bullet.h"

// The bullet hole of these tests.
struct PaneMark : pf::Behaviour {};

// Tears something down at the worst moment: in the first physics step (before the contacts of
// that step are delivered), or from inside the first contact it hears.
struct Wrecker : pf::Behaviour {
    pf::Ref<pf::Object> target;
    bool onContact = false;
    bool done = false;
    void FixedUpdate() override {
        if (onContact || done) return;
        done = true;
        if (auto* t = target.get()) t->world().destroy(t);
    }
    void OnCollisionEnter(const pf::Collision& c) override {
        if (!onContact || done || !c.gameObject) return;
        if (!c.gameObject->get_component<pf::fx::FracturePiece>()) return;
        done = true;
        c.gameObject->world().destroy_now(c.gameObject);
    }
};

namespace {
const pf::ComponentRegistrar<PaneMark> pane_mark_type("PaneMark");
const pf::ComponentRegistrar<Wrecker> wrecker_type("Wrecker");
}  // namespace

namespace enemy_testing {
namespace {

class BreakablesTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        files["templates/t/pane_mark.json"] =
            R"({"name": "Mark", "components": [{"type": "PaneMark"}]})";
        files["templates/t/pane_bullet.json"] = R"({"name": "Bullet", "components": [
            {"type": "Rigidbody", "useGravity": false, "collisionDetectionMode": 1},
            {"type": "SphereCollider", "radius": 0.05, "isTrigger": true},
            {"type": "Bullet", "impactMark": "templates/t/pane_mark", "wallLM": 1}]})";
    }

    // Two 1 m bricks side by side (centres at x = ±0.5) around `at`, 5 cm thick; upright it
    // faces z, flat it lies in the ground plane.
    pf::fx::FracturePane* make_pane(glm::vec3 at, bool flat, float health, int layer = 0) {
        pf::Object* o = world().create_object("Window");
        o->set_active(false);
        o->set_layer(layer);
        o->transform().set_position(at);
        if (flat) o->transform().set_rotation(pf::angle_axis(90, {1, 0, 0}));
        auto* pane = o->add_component<pf::fx::FracturePane>();
        pane->size = {2, 1, 0.05f};
        pane->pieceCount = 2;
        pane->layout = pf::fx::FractureLayout::Grid;
        pane->pieceHealth = health;
        pane->fallenLifetime = 0;
        o->set_active(true);
        return pane;
    }

    // The fixture's ragdoll (hips body; the head collider rides on the hips' body), launched
    // with no push so it simply drops.
    EnemyRagdoll* drop_ragdoll(glm::vec3 at, bool upside_down, float damage) {
        pf::LoadContext ctx("test");
        auto t = pf::load_template("templates/t/ragdoll", ctx);
        EXPECT_TRUE(t && ctx.ok());
        pf::InstantiateOptions options;
        options.position = at;
        if (upside_down) options.rotation = pf::angle_axis(180, {0, 0, 1});
        auto* r = pf::instantiate(world(), *t, options)->get_component<EnemyRagdoll>();
        r->destructibleDamage = damage;
        r->Init({0, 0, 0}, nullptr, nullptr, true, 0);
        return r;
    }

    Bullet* fire(glm::vec3 from, glm::vec3 dir, float speed) {
        pf::LoadContext ctx("test");
        auto t = pf::load_template("templates/t/pane_bullet", ctx);
        EXPECT_TRUE(t && ctx.ok());
        pf::InstantiateOptions options;
        options.position = from;
        pf::Object* o = pf::instantiate(world(), *t, options);
        o->transform().set_forward(glm::normalize(dir));
        auto* b = o->get_component<Bullet>();
        b->Speed = speed;
        return b;
    }

    // A loose limb with its own body, resting in (touching) whatever is below `at`.
    pf::Object* limb(const std::string& name, glm::vec3 at, bool wrecks_on_contact = false) {
        pf::Object* o = world().create_object(name);
        o->transform().set_position(at);
        o->add_component<pf::Rigidbody>()->mass = 3;
        auto* ball = o->add_component<pf::SphereCollider>();
        ball->radius = 0.1f;
        ball->refresh();
        // Added before the part, so it hears the contact first.
        if (wrecks_on_contact) o->add_component<Wrecker>()->onContact = true;
        o->add_component<RagdollPart>()->breakableDamage = 3;
        return o;
    }
};

TEST_F(BreakablesTest, AFallingLimbDealsItsBreakableDamageOncePerStrike) {
    struct Case {
        const char* what;
        bool upsideDown;  // head first: the head collider and the hips part both hear it
        float health;
        bool breaks;
    };
    const Case cases[] = {{"hips first", false, 10, false},
                          {"head first", true, 10, false},
                          {"hips first onto weak glass", false, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pf::fx::FracturePane* pane = make_pane({0, 2, 0}, true, c.health);
        pf::fx::FracturePiece* hit = pane->nearest_intact({-0.5f, 2, 0});
        pf::fx::FracturePiece* spared = pane->nearest_intact({0.5f, 2, 0});
        ASSERT_NE(hit, spared);
        // Hips 0.5 m above the glass (its box reaches 0.4 m down; upside down, the head 0.8 m).
        EnemyRagdoll* r = drop_ragdoll({-0.5f, c.upsideDown ? 4.3f : 1.9f, 0}, c.upsideDown, 4);
        for (RagdollPart* p : r->object().get_components_in_children<RagdollPart>(true))
            EXPECT_FLOAT_EQ(p->breakableDamage, 4);

        int frames = 0;
        while (hit->health == c.health && frames++ < 120) engine->step();
        EXPECT_FLOAT_EQ(hit->health, c.health - 4);  // one strike, not one per listener
        EXPECT_EQ(hit->broken(), c.breaks);
        EXPECT_FLOAT_EQ(spared->health, c.health);
        if (c.breaks) {
            const float y0 = hit->transform().position().y;
            engine->run_seconds(0.5f);
            EXPECT_LT(hit->transform().position().y, y0 - 0.5f);  // the shard falls away
            EXPECT_FALSE(spared->broken());
        }
        world().destroy(&pane->object());
        world().destroy(&r->object());
        engine->step();
    }
}

TEST_F(BreakablesTest, ABulletShattersThePieceBehindItsMarkOnlyOnTheMarkLayers) {
    struct Case {
        int layer;  // wallLM holds layer 0 only
        float speed;  // 25 m/s: half a metre per physics step, ten times the glass's thickness
    };
    for (Case c : {Case{0, 5}, Case{3, 5}, Case{0, 25}, Case{3, 25}}) {
        const int layer = c.layer;
        SCOPED_TRACE(layer);
        SCOPED_TRACE(c.speed);
        pf::fx::FracturePane* pane = make_pane({0, 1.5f, 1}, false, 100, layer);
        pf::fx::FracturePiece* hit = pane->nearest_intact({-0.5f, 1.5f, 1});
        pf::fx::FracturePiece* spared = pane->nearest_intact({0.5f, 1.5f, 1});
        // The slow bullet overlaps the glass in some physics step; the fast one would jump
        // past it between two steps without the bullet's look along its path.
        // Starting 0.13 m along, the fast bullet is at 0.63 m and 1.13 m after its steps: never
        // inside the pane at 1 m.
        pf::Ref<Bullet> b = fire({-0.5f, 1.5f, 0.13f}, {0, 0, 1}, c.speed);
        engine->run_seconds(0.5f);
        EXPECT_FALSE(b.get());  // gone on first contact either way
        const bool on_mask = layer == 0;
        EXPECT_EQ(hit->broken(), on_mask);
        EXPECT_EQ(count<PaneMark>(), on_mask ? 1 : 0);
        EXPECT_FALSE(spared->broken());
        if (on_mask) {
            EXPECT_LT(hit->transform().position().y, 1.5f - 0.3f);  // falls
        }
        world().destroy(&pane->object());
        for (PaneMark* m : world().find_objects_of_type<PaneMark>(true))
            world().destroy(&m->object());
        engine->step();
    }
}

TEST_F(BreakablesTest, StrikesOnAPaneTornDownInTheSameStepAreHarmless) {
    // The pane goes at the end of the frame whose first physics step also brings two limbs onto
    // one piece (the second strike breaks it) and a bullet onto the other.
    {
        pf::fx::FracturePane* pane = make_pane({0, 2, 0}, true, 5);
        pf::Ref<pf::fx::FracturePiece> piece = pane->nearest_intact({-0.5f, 2, 0});
        pf::Ref<pf::Object> pane_ref(&pane->object());
        world().create_object("Wrecker")->add_component<Wrecker>()->target = &pane->object();
        pf::Ref<pf::Object> a = limb("Limb A", {-0.7f, 2.1f, 0});
        pf::Ref<pf::Object> b = limb("Limb B", {-0.3f, 2.1f, 0});
        pf::Ref<pf::fx::FracturePiece> shot = pane->nearest_intact({0.5f, 2, 0});
        pf::Ref<Bullet> bullet = fire({0.5f, 2.05f, 0.3f}, {0, -1, 0}, 1);  // already in the glass
        engine->run_seconds(0.5f);
        EXPECT_FALSE(pane_ref.get());
        EXPECT_FALSE(piece.get());
        EXPECT_FALSE(shot.get());
        EXPECT_FALSE(bullet.get());
        ASSERT_TRUE(a.get() && b.get());
        EXPECT_LT(a->transform().position().y, 1.5f);  // nothing left to hold them up
    }
    // The piece vanishes at once from inside the first limb's contact; the second limb, on the
    // same piece in the same step, hears nothing of it.
    {
        pf::fx::FracturePane* pane = make_pane({0, 2, 5}, true, 5);
        pf::Ref<pf::fx::FracturePiece> piece = pane->nearest_intact({-0.5f, 2, 5});
        limb("Limb A", {-0.7f, 2.1f, 5}, true);
        limb("Limb B", {-0.3f, 2.1f, 5});
        engine->run_seconds(0.5f);
        EXPECT_FALSE(piece.get());
        EXPECT_EQ(pane->intact_count(), 1);
    }
}

}  // namespace
}  // namespace enemy_testing
