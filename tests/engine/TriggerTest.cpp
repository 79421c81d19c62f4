// Trigger enter/stay/exit between shapes, the rules for who reports, and rigid body motion.
#include <glm/gtc/constants.hpp>
#include <string>
#include <vector>

#include "engine/core/object/Component.h"
#include "engine/core/physics/Collider.h"
#include "engine/core/physics/PhysicsWorld.h"
#include "engine/core/physics/Rigidbody.h"
#include "tests/engine/CoreFixture.h"

namespace eng::test {
namespace {

// Journals "<self>:<Enter|Stay|Exit>:<other>:<other tag>".
class TriggerProbe : public Component {
public:
    // The three callbacks differ only in the word they journal, so a test can compare the whole
    // exchange, order included, as a list of lines.
    void OnTriggerEnter(Collider& other) override { Say("Enter", other); }
    void OnTriggerStay(Collider& other) override { Say("Stay", other); }
    void OnTriggerExit(Collider& other) override { Say("Exit", other); }
    void Say(const char* what, Collider& other) {
        // The line is written before the hook runs because the hook may destroy the other object,
        // after which its name and tag could no longer be read.
        Note(gameObject().name() + ":" + what + ":" + other.gameObject().name() + ":" + other.gameObject().tag());
        // This stays the last statement: once the hook returns, neither the other collider nor its
        // object may be touched, as the hook may have destroyed them.
        if (onEvent) onEvent(*this, other);
    }
    // Empty unless a test sets it, and then called after each journaled event of this probe,
    // whichever of the three it was.
    std::function<void(TriggerProbe&, Collider&)> onEvent;
};

enum class Shape { Box, Sphere, Capsule };

Collider* AddShape(GameObject& o, Shape s) {
    switch (s) {
        case Shape::Box:
            return o.AddComponent<BoxCollider>();  // 1 x 1 x 1
        case Shape::Sphere:
            return o.AddComponent<SphereCollider>();  // radius 0.5
        case Shape::Capsule:
            return o.AddComponent<CapsuleCollider>();  // radius 0.5, height 2 along y
    }
    // Reached only by a value outside the enum, since each enumerator returns from the switch.
    return nullptr;
}

class TriggerTest : public CoreFixture {
protected:
    // The first call of world() makes the world, so it exists with this step length before any
    // test body runs.
    TriggerTest() { world().time().SetFixedDeltaTime(0.02f); }
    // The frame time equals the fixed step, so n frames carry n physics steps of time. Tests count
    // on this for exact Enter and Stay lines and for durations: 50 steps are 50 x 0.02 = 1 second.
    void Step(int n = 1) { Frames(n, 0.02f); }

    // A static trigger at the origin and a body that can be placed anywhere.
    struct Pair {
        GameObject* zone;
        GameObject* mover;
        Collider* zoneCollider;
        Collider* moverCollider;
        // Null when the pair was made without a body. The pointers own nothing, so none may be
        // used after its object is destroyed.
        Rigidbody* body;
    };
    // The defaults give a pair that reports: a trigger zone without a body and a solid mover with
    // one. Each flag takes away or moves one of those conditions.
    Pair MakePair(Shape zoneShape, Shape moverShape, bool zoneTrigger = true, bool moverTrigger = false,
                  bool withBody = true) {
        Pair p{};
        p.zone = world().CreateObject("Zone");
        p.zone->SetTag("Finish");
        p.zoneCollider = AddShape(*p.zone, zoneShape);
        p.zoneCollider->isTrigger = zoneTrigger;
        p.zone->AddComponent<TriggerProbe>();
        p.mover = world().CreateObject("Mover");
        p.mover->SetTag("Player");
        // Ten units away is out of reach of every shape here, which extend at most 1 from their
        // centre, so nothing touches until the test moves the mover.
        p.mover->transform().SetPosition({10, 0, 0});
        p.moverCollider = AddShape(*p.mover, moverShape);
        p.moverCollider->isTrigger = moverTrigger;
        if (withBody) {
            p.body = p.mover->AddComponent<Rigidbody>();
            // Without gravity and as a kinematic body, the mover stays exactly where the test puts
            // it, however many steps run.
            p.body->useGravity = false;
            p.body->isKinematic = true;
        }
        p.mover->AddComponent<TriggerProbe>();
        return p;
    }
};

using Lines = std::vector<std::string>;

struct OverlapCase {
    Shape a, b;
    glm::vec3 bPos;
    // In degrees. The first shape stays unturned at the origin, so a row describes only the
    // second.
    glm::vec3 bEuler;
    bool overlap;
};

TEST_F(TriggerTest, ShapePairsOverlapWhereTheirVolumesMeet) {
    // Most rows sit just inside or outside touching distance: two half extents of 0.5 meet at 1,
    // hence 0.99 and 1.01. The diagonal rows rule out a test of bounds alone. Spheres at (0.72,
    // 0.72) are 1.018 apart, more than 1, though their bounds overlap. The box turned at (1.15,
    // 1.15) reaches back to x = 0.443 at one corner, yet its flat side passes clear of the other
    // box's corner at (0.5, 0.5).
    const OverlapCase cases[] = {
        {Shape::Box, Shape::Box, {0.99f, 0, 0}, {0, 0, 0}, true},
        {Shape::Box, Shape::Box, {1.01f, 0, 0}, {0, 0, 0}, false},
        {Shape::Box, Shape::Box, {1.15f, 0, 0}, {0, 0, 45}, true},  // the turned corner reaches 0.5 + 0.707
        {Shape::Box, Shape::Box, {1.15f, 1.15f, 0}, {0, 0, 45}, false},
        {Shape::Box, Shape::Sphere, {0.99f, 0, 0}, {0, 0, 0}, true},
        {Shape::Box, Shape::Sphere, {0.9f, 0.9f, 0}, {0, 0, 0}, false},  // past the box corner
        {Shape::Sphere, Shape::Sphere, {0.99f, 0, 0}, {0, 0, 0}, true},
        {Shape::Sphere, Shape::Sphere, {0.72f, 0.72f, 0}, {0, 0, 0}, false},
        {Shape::Capsule, Shape::Sphere, {0, 1.49f, 0}, {0, 0, 0}, true},  // cap of the capsule
        {Shape::Capsule, Shape::Sphere, {0.99f, 0.4f, 0}, {0, 0, 0}, true},
        {Shape::Capsule, Shape::Sphere, {0, 1.51f, 0}, {0, 0, 0}, false},
        {Shape::Capsule, Shape::Box, {0, 1.49f, 0}, {0, 0, 0}, true},  // cap top at y = 1
        {Shape::Capsule, Shape::Box, {0, 1.51f, 0}, {0, 0, 0}, false},
        {Shape::Capsule, Shape::Box, {1.01f, 0.3f, 0}, {0, 0, 0}, false},
        {Shape::Capsule, Shape::Box, {0.99f, 0.3f, 0}, {0, 0, 0}, true},
        {Shape::Capsule, Shape::Capsule, {0.99f, 0, 0}, {0, 0, 0}, true},
        {Shape::Capsule, Shape::Capsule, {1.4f, 0, 0}, {0, 0, 90}, true},  // lying capsule reaches x = 0.4
        {Shape::Capsule, Shape::Capsule, {1.6f, 0, 0}, {0, 0, 90}, false},
    };
    for (const auto& c : cases) {
        // The trace prints shapes as numbers in enum order: 0 is a box, 1 a sphere, 2 a capsule.
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.a) << "/" << static_cast<int>(c.b) << " at " << c.bPos.x
                                        << "," << c.bPos.y << " turned " << c.bEuler.z);
        GameObject* a = world().CreateObject("A");
        GameObject* b = world().CreateObject("B");
        b->transform().SetPosition(c.bPos);
        b->transform().SetEulerAngles(c.bEuler);
        // The shapes are taken after the object is placed and turned, and compared directly, so no
        // frame has to run.
        const WorldShape sa = AddShape(*a, c.a)->ComputeShape();
        const WorldShape sb = AddShape(*b, c.b)->ComputeShape();
        EXPECT_EQ(ShapesOverlap(sa, sb), c.overlap);
        // The answer must not depend on which shape comes first, so each pair is also asked the
        // other way round.
        EXPECT_EQ(ShapesOverlap(sb, sa), c.overlap);
        world().DestroyImmediate(a);
        world().DestroyImmediate(b);
    }
}

TEST_F(TriggerTest, ScaleAndCenterMoveTheVolume) {
    GameObject* a = world().CreateObject("A");
    auto* box = a->AddComponent<BoxCollider>();
    // The centre is scaled with the object: 2 x 2 puts it at y = 4. Left unscaled, the box would
    // span y 1..3 and miss the sphere, which covers 3.5..4.5.
    box->center = {0, 2, 0};
    a->transform().SetLocalScale({2, 2, 2});
    GameObject* b = world().CreateObject("B");
    auto* sphere = b->AddComponent<SphereCollider>();
    b->transform().SetPosition({0, 4, 0});  // box spans y 3..5 after scale
    EXPECT_TRUE(ShapesOverlap(box->ComputeShape(), sphere->ComputeShape()));
    // The sphere's lowest point is now 5.6 - 0.5 = 5.1, just above the box top at 5.
    b->transform().SetPosition({0, 5.6f, 0});
    EXPECT_FALSE(ShapesOverlap(box->ComputeShape(), sphere->ComputeShape()));
}

TEST_F(TriggerTest, EnterStayExitReachBothSidesWithTheOtherTag) {
    for (Shape zone : {Shape::Box, Shape::Sphere, Shape::Capsule})
        for (Shape mover : {Shape::Box, Shape::Sphere, Shape::Capsule}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(zone) << "/" << static_cast<int>(mover));
            // The journal is shared by the whole process and the names repeat, so lines of the
            // previous pair would otherwise count here.
            Journal().clear();
            Pair p = MakePair(zone, mover);
            Step();
            EXPECT_TRUE(Journal().empty());
            p.mover->transform().SetPosition({0.2f, 0, 0});
            // The first step gives the Enter lines, the second the only Stay lines.
            Step(2);
            p.mover->transform().SetPosition({10, 0, 0});
            // The first step gives the Exit lines; the second must add nothing, as the pair is
            // already apart.
            Step(2);
            EXPECT_EQ(Journal(), (Lines{"Zone:Enter:Mover:Player", "Mover:Enter:Zone:Finish", "Zone:Stay:Mover:Player",
                                        "Mover:Stay:Zone:Finish", "Zone:Exit:Mover:Player", "Mover:Exit:Zone:Finish"}));
            world().DestroyImmediate(p.zone);
            world().DestroyImmediate(p.mover);
        }
}

TEST_F(TriggerTest, AStaticZoneIsSeenWhereItIsNowAfterAnyChange) {
    // Static volumes keep their world shape between steps; every way of changing it must count.
    struct Row {
        const char* what;
        // Each change has to bring the zone over the mover waiting at x = 10, from a start where
        // the two do not touch.
        std::function<void(GameObject& holder, GameObject& zone, Collider& c)> change;
    };
    const Row rows[] = {
        {"zone moved",
         [](GameObject&, GameObject& z, Collider&) {
             z.transform().SetLocalPosition({10, 0, 0});
         }},
        {"holder moved",
         [](GameObject& h, GameObject&, Collider&) {
             h.transform().SetPosition({10, 0, 0});
         }},
        {"zone scaled",
         [](GameObject&, GameObject& z, Collider&) {
             // A width of 30 spans x -15..15, which covers the mover while the zone's position
             // stays the same.
             z.transform().SetLocalScale({30, 1, 1});
         }},
        {"holder turned",
         [](GameObject& h, GameObject&, Collider&) {
             // A quarter turn about y carries the zone's local (0, 0, 10) to (10, 0, 0) without
             // touching the zone's own transform.
             h.transform().SetEulerAngles({0, 90, 0});
         }},
        {"centre moved",
         [](GameObject&, GameObject&, Collider& c) {
             c.center = {10, 0, 0};
         }},
        {"box grown",
         [](GameObject&, GameObject&, Collider& c) {
             // The cast holds because the loop below gives every row a BoxCollider.
             static_cast<BoxCollider&>(c).size = {30, 1, 1};
         }},
        {"reparented",
         [](GameObject& h, GameObject& z, Collider&) {
             h.transform().SetPosition({10, 0, 0});
             // With false the zone keeps its local position, so it jumps to x = 10 with its new
             // parent. Moving the holder alone did nothing, as the zone starts this row detached.
             z.transform().SetParent(&h.transform(), false);
         }},
    };
    for (const Row& r : rows) {
        Journal().clear();
        GameObject* holder = world().CreateObject("Holder");
        GameObject* zone = world().CreateObject("Zone", &holder->transform());
        zone->transform().SetLocalPosition({0, 0, 0});
        // A turned holder swings a zone placed along its z axis over to +x.
        if (std::string(r.what) == "holder turned") zone->transform().SetLocalPosition({0, 0, 10});
        auto* box = zone->AddComponent<BoxCollider>();
        box->isTrigger = true;
        if (std::string(r.what) == "reparented") zone->transform().SetParent(nullptr, false);
        GameObject* mover = world().CreateObject("Mover");
        mover->transform().SetPosition({10, 0, 0});
        mover->AddComponent<SphereCollider>();
        auto* body = mover->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->isKinematic = true;
        mover->AddComponent<TriggerProbe>();
        // These steps run before the change so that the zone has already been through physics at
        // its old place; a shape kept from then would show up as a missing Enter.
        Step(2);
        EXPECT_TRUE(Journal().empty()) << r.what;
        r.change(*holder, *zone, *box);
        Step(1);
        // Only the mover carries a probe, so one line is expected, and the untagged zone leaves
        // the tag part empty. A single step means the change must count at once, with no Stay yet.
        EXPECT_EQ(Journal(), Lines{"Mover:Enter:Zone:"}) << r.what;
        // The zone goes before its holder, so its pointer is used while no parent of it has been
        // destroyed.
        world().DestroyImmediate(zone);
        world().DestroyImmediate(holder);
        world().DestroyImmediate(mover);
    }
}

TEST_F(TriggerTest, WhoReports) {
    struct Case {
        const char* what;
        bool zoneTrigger, moverTrigger, withBody, bodyOnParent;
        bool reports;
    };
    // Together the rows say that a contact reports when at least one side is a trigger and at
    // least one has a body, its own or a parent's.
    const Case cases[] = {
        {"trigger zone, body mover", true, false, true, false, true},
        {"trigger mover with body, solid zone", false, true, true, false, true},
        {"two triggers, no body", true, true, false, false, false},
        {"two solids with a body", false, false, true, false, false},
        {"body on the mover's parent", true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Journal().clear();
        Pair p = MakePair(Shape::Box, Shape::Sphere, c.zoneTrigger, c.moverTrigger, c.withBody);
        GameObject* parent = nullptr;
        if (c.bodyOnParent) {
            parent = world().CreateObject("Rig");
            parent->AddComponent<Rigidbody>()->useGravity = false;
            p.mover->transform().SetParent(&parent->transform());
        }
        // Placed after any reparenting, so the mover ends at the world origin whatever the change
        // of parent did to its position.
        p.mover->transform().SetPosition({0, 0, 0});
        Step();
        // Only whether anything was reported matters here. The message checks for an empty journal
        // first because front() on an empty vector is undefined.
        EXPECT_EQ(!Journal().empty(), c.reports) << (Journal().empty() ? "" : Journal().front());
        world().DestroyImmediate(p.zone);
        world().DestroyImmediate(parent ? parent : p.mover);
    }
}

TEST_F(TriggerTest, DisabledColliderStopsReportingAndEntersAgainWhenReenabled) {
    Pair p = MakePair(Shape::Box, Shape::Box);
    p.mover->transform().SetPosition({0, 0, 0});
    Step();
    Journal().clear();
    p.zoneCollider->SetEnabled(false);
    Step(3);
    // Disabling ends the contact silently: neither Stay nor Exit is expected.
    EXPECT_TRUE(Journal().empty());
    p.zoneCollider->SetEnabled(true);
    Step();
    // Enter rather than Stay shows that the contact was forgotten while the collider was off.
    EXPECT_EQ(Journal(), (Lines{"Zone:Enter:Mover:Player", "Mover:Enter:Zone:Finish"}));
    Journal().clear();
    // Deactivating the whole object must be as silent as disabling its collider.
    p.zone->SetActive(false);
    Step(2);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(TriggerTest, ColliderReparentedUnderABodyStartsReporting) {
    Pair p = MakePair(Shape::Box, Shape::Sphere, true, false, false);
    GameObject* rig = world().CreateObject("Rig");
    rig->AddComponent<Rigidbody>()->useGravity = false;
    p.mover->transform().SetPosition({0, 0, 0});
    Step();
    EXPECT_TRUE(Journal().empty());
    // The mover already overlaps the zone, so the only thing that changes is that it now has a
    // body above it. That alone must start the reports.
    p.mover->transform().SetParent(&rig->transform());
    Step();
    EXPECT_EQ(Journal(), (Lines{"Zone:Enter:Mover:Player", "Mover:Enter:Zone:Finish"}));
}

TEST_F(TriggerTest, CallbacksMayDestroyEitherSide) {
    Pair p = MakePair(Shape::Box, Shape::Box);
    auto* probe = p.zone->GetComponent<TriggerProbe>();
    ASSERT_NE(probe, nullptr);
    // The zone hears first and destroys the mover inside its own Enter, so the mover's Enter never
    // comes, nor any Stay or Exit in the later steps. From then on p.mover and its components are
    // dangling.
    probe->onEvent = [](TriggerProbe& self, Collider& other) { self.world().DestroyImmediate(&other.gameObject()); };
    p.mover->transform().SetPosition({0, 0, 0});
    Step(3);
    EXPECT_EQ(Journal(), (Lines{"Zone:Enter:Mover:Player"}));
    EXPECT_EQ(world().physics().colliderCount(), 1u);
}

TEST_F(TriggerTest, BodiesMoveByTheirVelocity) {
    GameObject* o = world().CreateObject("Ball");
    auto* body = o->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->velocity = {1, 0, 2};
    Step(50);  // one second
    EXPECT_NEAR(o->transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(o->transform().position().z, 2.0f, 1e-3f);

    body->useGravity = true;
    body->velocity = {};
    o->transform().SetPosition({});
    Step(50);
    EXPECT_NEAR(body->velocity.y, -9.81f, 1e-3f);
    // The exact fall is 9.81 / 2 = 4.905. Stepping gives about 5.003 if velocity is updated before
    // position and 4.807 the other way round; the bounds accept both.
    EXPECT_LT(o->transform().position().y, -4.5f);
    EXPECT_GT(o->transform().position().y, -5.2f);

    // The body still has its falling speed of about -9.81 here, so an unchanged position shows
    // that velocity is ignored while kinematic.
    body->isKinematic = true;
    const glm::vec3 held = o->transform().position();
    Step(10);
    EXPECT_EQ(o->transform().position(), held);
}

TEST_F(TriggerTest, ConstraintBitsFreezeAxes) {
    GameObject* o = world().CreateObject("Runner");
    auto* body = o->AddComponent<Rigidbody>();
    body->constraints = 68;  // position y + rotation z
    // 68 is 4 + 64, so this pins the numeric values of the flags: renumbering them would fail
    // here.
    EXPECT_EQ(body->constraints, kFreezePositionY | kFreezeRotationZ);
    body->velocity = {0, 3, 1};
    body->angularVelocity = {0, 0, glm::pi<float>()};
    // Half a second: z moves 1 x 0.5, while a spin of pi per second would have made a quarter turn
    // were it not frozen.
    Step(25);
    EXPECT_FLOAT_EQ(o->transform().position().y, 0.0f) << "gravity and velocity on y are held";
    EXPECT_NEAR(o->transform().position().z, 0.5f, 1e-3f);
    EXPECT_NEAR(glm::angle(o->transform().rotation()), 0.0f, 1e-4f) << "no spin about z";

    // This replaces the earlier mask, so position y is free again and the body may move on it; the
    // checks below look at rotation only.
    body->constraints = kFreezeRotationX | kFreezeRotationY;  // only z may turn
    body->angularVelocity = {glm::pi<float>(), 0, glm::pi<float>()};
    Step(25);  // half a second at pi/s: a quarter turn about z
    EXPECT_NEAR(o->transform().eulerAngles().z, 90.0f, 0.1f);
    EXPECT_NEAR(o->transform().eulerAngles().x, 0.0f, 0.1f);
}

}  // namespace
}  // namespace eng::test
