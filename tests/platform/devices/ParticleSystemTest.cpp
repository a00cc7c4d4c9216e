#include "platform/devices/ParticleSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"

namespace platform {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

class ParticleSystemTest : public ::testing::Test {
  protected:
    ParticleSystemTest() { trace.Attach(); }
    ~ParticleSystemTest() override { trace.Detach(); }

    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(kDt);
    }

    Trace trace;
    Engine engine;
    GameObject& muzzle = engine.CreateObject("Muzzle");
    ParticleSystem& flash = muzzle.AddComponent<ParticleSystem>();
};

TEST_F(ParticleSystemTest, PlayAndStopReachActiveSystemsBelowButTraceOnlyTheCalledOne) {
    GameObject& sparks = engine.CreateObject("Sparks", &muzzle);
    GameObject& embers = engine.CreateObject("Embers", &sparks);
    GameObject& smoke = engine.CreateObject("Smoke", &muzzle);
    auto& sparksPs = sparks.AddComponent<ParticleSystem>();
    auto& embersPs = embers.AddComponent<ParticleSystem>();
    auto& smokePs = smoke.AddComponent<ParticleSystem>();
    smoke.SetActive(false);

    flash.Play(false);
    EXPECT_TRUE(flash.isEmitting());
    EXPECT_FALSE(sparksPs.isPlaying());
    flash.Stop(false);

    flash.Play();
    EXPECT_TRUE(flash.isEmitting());
    EXPECT_TRUE(sparksPs.isEmitting());
    EXPECT_TRUE(embersPs.isEmitting()) << "grandchildren too";
    EXPECT_FALSE(smokePs.isPlaying()) << "an inactive child is not played";
    EXPECT_EQ(embersPs.aliveCount(), embersPs.burstCount);

    flash.Stop();
    for (const ParticleSystem* ps : {&flash, &sparksPs, &embersPs}) {
        EXPECT_FALSE(ps->isEmitting());
        EXPECT_TRUE(ps->isPlaying()) << "particles alive fade out on their own";
    }

    EXPECT_EQ(trace.Count("particle"), 4u);
    EXPECT_EQ(trace.Count("particle", {{"object", "Muzzle"}}), 4u);
    EXPECT_EQ(trace.Count("particle", {{"action", "play"}}), 2u);
    EXPECT_EQ(trace.Count("particle", {{"action", "stop"}}), 2u);
}

TEST_F(ParticleSystemTest, PlayFindsTheSystemsBelowAsTheyAreNow) {
    GameObject& sparks = engine.CreateObject("Sparks", &muzzle);
    auto& sparksPs = sparks.AddComponent<ParticleSystem>();
    GameObject& smoke = engine.CreateObject("Smoke", &muzzle);
    flash.Play();
    flash.Stop();
    EXPECT_TRUE(sparksPs.isPlaying());

    // Changes after the first Play: a system added below, one moved away, one removed.
    auto& smokePs = smoke.AddComponent<ParticleSystem>();
    auto& embersPs = engine.CreateObject("Embers", &smoke).AddComponent<ParticleSystem>();
    GameObject& shell = engine.CreateObject("Shell", &sparks);
    auto& shellPs = shell.AddComponent<ParticleSystem>();
    shell.SetParent(nullptr);
    engine.Destroy(sparksPs);
    Steps(1);  // the removal happens at the end of the frame
    flash.Play();
    EXPECT_TRUE(smokePs.isEmitting());
    EXPECT_TRUE(embersPs.isEmitting());
    EXPECT_FALSE(shellPs.isPlaying()) << "no longer below";
}

TEST_F(ParticleSystemTest, PlayingEndsOnceTheLastEmittedParticleHasLived) {
    flash.duration = 0.3f;
    flash.startLifetime = 0.4f;
    flash.emissionRate = 60.0f;
    flash.burstCount = 8;
    flash.Play();

    Steps(18);  // to the end of emission: one particle a frame on top of the burst
    EXPECT_EQ(flash.aliveCount(), 8 + 18);
    EXPECT_FALSE(flash.isEmitting());
    Steps(22);  // 0.67 s
    EXPECT_TRUE(flash.isPlaying());
    Steps(4);  // 0.73 s
    EXPECT_FALSE(flash.isPlaying());
    EXPECT_EQ(flash.aliveCount(), 0);
}

TEST_F(ParticleSystemTest, LoopingKeepsEmittingUntilStopped) {
    flash.looping = true;
    flash.Play();
    Steps(120);
    EXPECT_TRUE(flash.isEmitting());
    EXPECT_GT(flash.aliveCount(), 0);
    flash.Stop();
    Steps(30);
    EXPECT_FALSE(flash.isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesFollowScaledTimeAndVanishWithTheirObject) {
    flash.Play();
    Time::SetTimeScale(0.0f);
    Steps(100);
    EXPECT_TRUE(flash.isEmitting()) << "a paused game freezes the effect";
    for (const auto& p : flash.particles())
        if (p.alive) {
            EXPECT_EQ(p.age, 0.0f);
        }

    muzzle.SetActive(false);
    muzzle.SetActive(true);
    EXPECT_FALSE(flash.isPlaying());
}

TEST_F(ParticleSystemTest, NewParticlesTakeTheStartColour) {
    flash.startColor = MinMaxGradient::FromColor(kRed);
    flash.Play();
    for (const auto& p : flash.particles())
        if (p.alive) {
            EXPECT_EQ(p.color, kRed);
        }
    Steps(60);

    flash.startColor = MinMaxGradient::FromTwoColors(kRed, kBlue);
    flash.Play();
    const Color* first = nullptr;
    bool varied = false;
    for (const auto& p : flash.particles()) {
        if (!p.alive) continue;
        EXPECT_FLOAT_EQ(p.color.r + p.color.b, 1.0f) << "on the line from red to blue";
        if (!first) first = &p.color;
        varied = varied || !(p.color == *first);
    }
    EXPECT_TRUE(varied) << "each particle draws its own colour";
}

// The app saves the start colour, flashes a constant, and puts the saved one back.
TEST_F(ParticleSystemTest, EveryStartColourFormSurvivesSaveAndRestore) {
    Gradient fire;
    fire.colorKeys = {{kRed, 0.0f}, {Color{1, 1, 0, 1}, 1.0f}};
    fire.alphaKeys = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    Gradient ice;
    ice.colorKeys = {{kBlue, 0.2f}};
    const MinMaxGradient forms[] = {
        MinMaxGradient::FromColor(Color{0.2f, 0.4f, 0.6f, 0.8f}),
        MinMaxGradient::FromTwoColors(kRed, kBlue),
        MinMaxGradient::FromGradient(fire),
        MinMaxGradient::FromTwoGradients(fire, ice),
    };
    for (const MinMaxGradient& form : forms) {
        SCOPED_TRACE(static_cast<int>(form.mode));
        flash.startColor = form;
        const MinMaxGradient saved = flash.startColor;
        flash.startColor = MinMaxGradient::FromColor(Color::White());
        EXPECT_FALSE(flash.startColor == form);
        flash.startColor = saved;
        EXPECT_TRUE(flash.startColor == form);
        EXPECT_EQ(flash.startColor.mode, form.mode);
    }
}

// Particles share an age with those born in the same frame; a later burst with a shorter life
// must still end first, and the ones it leaves behind keep their own age and colour.
TEST_F(ParticleSystemTest, BurstsWithDifferentLifetimesEachEndOnTime) {
    flash.emissionRate = 0.0f;
    flash.duration = 0.01f;
    flash.burstCount = 3;
    flash.startLifetime = 0.5f;
    flash.startColor = MinMaxGradient::FromColor(kRed);
    flash.Play();
    Steps(6);  // the first burst is 0.1 s old
    flash.startLifetime = 0.05f;
    flash.startColor = MinMaxGradient::FromColor(kBlue);
    flash.Stop();
    flash.Play();
    EXPECT_EQ(flash.aliveCount(), 6);
    Steps(3);  // the blue ones are 0.05 s old
    EXPECT_EQ(flash.aliveCount(), 3);
    for (const auto& p : flash.particles())
        if (p.alive) {
            EXPECT_EQ(p.color, kRed);
            EXPECT_NEAR(p.age, 0.15f, 1e-5f);
        }
    Steps(21);  // the red ones reach 0.5 s
    EXPECT_FALSE(flash.isPlaying());

    // Positions are worked out from the age: a particle is where its velocity took it.
    flash.Play();
    Steps(2);
    for (const auto& p : flash.particles())
        if (p.alive) {
            const Vec3 expected = p.velocity * p.age;
            EXPECT_NEAR(p.position.x, expected.x, 1e-5f);
            EXPECT_NEAR(p.position.y, expected.y, 1e-5f);
        }
}

// A particle's age is its frame times summed from the frame after its birth, in order, as
// they came: for particles older than the frames the systems of an engine keep together, for
// systems born in different frames, and for one played again after every system had ended.
TEST_F(ParticleSystemTest, AgesAreTheFrameTimesSummedSinceBirthWhateverTheSteps) {
    flash.emissionRate = 0.0f;
    flash.burstCount = 2;
    flash.startLifetime = 4.0f;  // some 300 frames: longer than the shared table
    GameObject& other = engine.CreateObject("Other");
    ParticleSystem& late = other.AddComponent<ParticleSystem>();
    late.emissionRate = 0.0f;
    late.burstCount = 1;
    late.startLifetime = 0.3f;

    const float steps[] = {1.0f / 60, 0.02f, 1.0f / 144, 0.0333f, 0.001f};
    float flashAge = 0.0f, lateAge = 0.0f;
    bool latePlayed = false;
    flash.Play();
    for (int f = 0; f < 400; ++f) {
        const float dt = steps[(f / 7) % 5];
        if (f == 290) {  // after a pause with nothing alive
            ASSERT_FALSE(late.isPlaying());
            latePlayed = false;
        }
        if ((f == 40 || f == 300) && !latePlayed) {
            late.Play();
            lateAge = 0.0f;
            latePlayed = true;
        }
        engine.Step(dt);
        if (flash.isPlaying()) flashAge += dt;
        if (latePlayed && late.aliveCount() > 0) lateAge += dt;
        for (const auto* ps : {&flash, &late}) {
            const float expected = ps == &flash ? flashAge : lateAge;
            const auto& p = ps->particles()[0];
            if (!p.alive) continue;
            ASSERT_EQ(p.age, expected) << "frame " << f << (ps == &flash ? " (flash)" : "");
            ASSERT_LT(p.age, p.lifetime);
        }
        if (flashAge >= 4.0f) {
            ASSERT_FALSE(flash.isPlaying()) << "ends in the frame its age reaches the lifetime";
            flashAge = -1e9f;
        }
    }
    EXPECT_FALSE(flash.isPlaying());
    EXPECT_TRUE(latePlayed);
}

// A particle's direction, colour and place are its own from birth: settings changed later, a
// later burst and the end of a burst born after it leave them as they were first read.
TEST_F(ParticleSystemTest, ParticlesKeepWhatTheyWereBornWith) {
    flash.emissionRate = 0.0f;
    flash.duration = 0.01f;
    flash.burstCount = 4;
    flash.startLifetime = 1.0f;
    flash.startSpeed = 2.0f;
    flash.shapeBox = {0.4f, 0.2f, 0.0f};
    flash.startColor = MinMaxGradient::FromTwoColors(kRed, kBlue);
    const auto live = [&] {
        std::vector<ParticleSystem::Particle> out;
        for (const auto& p : flash.particles())
            if (p.alive) out.push_back(p);
        return out;
    };
    const auto sameBirth = [](const ParticleSystem::Particle& a,
                              const ParticleSystem::Particle& b) {
        const Vec3 startA = a.position - a.velocity * a.age;
        const Vec3 startB = b.position - b.velocity * b.age;
        return a.velocity == b.velocity && a.color == b.color &&
               Vec3::Distance(startA, startB) < 1e-5f;
    };
    flash.Play();
    const auto born = live();
    ASSERT_EQ(born.size(), 4u);
    for (const auto& p : born) EXPECT_NEAR(p.velocity.Length(), 2.0f, 1e-5f);

    // Settings changed with nothing emitted: what is read stays what was born.
    flash.startSpeed = 5.0f;
    flash.direction = {1, 0, 0};
    flash.spread = 0.1f;
    flash.shapeBox = {};
    flash.startColor = MinMaxGradient::FromColor(kRed);
    Steps(2);
    for (std::size_t i = 0; i < born.size(); ++i) EXPECT_TRUE(sameBirth(live()[i], born[i])) << i;

    // A burst under the new settings, then one that ends before the first.
    flash.Stop();
    flash.Play();
    flash.startLifetime = 0.05f;
    Steps(1);
    flash.Stop();
    flash.Play();
    auto now = live();
    ASSERT_EQ(now.size(), 12u);
    for (std::size_t i = 0; i < born.size(); ++i) EXPECT_TRUE(sameBirth(now[i], born[i])) << i;
    for (std::size_t i = 4; i < 8; ++i) {
        EXPECT_NEAR(now[i].velocity.Length(), 5.0f, 1e-5f);
        EXPECT_EQ(now[i].color, kRed);
        EXPECT_NEAR(now[i].velocity.x, 5.0f, 0.05f) << "along the new direction";
    }
    const auto second = std::vector<ParticleSystem::Particle>(now.begin() + 4, now.begin() + 8);
    Steps(4);
    now = live();
    ASSERT_EQ(now.size(), 8u) << "the short-lived burst ended";
    for (std::size_t i = 0; i < born.size(); ++i) EXPECT_TRUE(sameBirth(now[i], born[i])) << i;
    for (std::size_t i = 0; i < second.size(); ++i)
        EXPECT_TRUE(sameBirth(now[4 + i], second[i])) << i;
}

}  // namespace
}  // namespace platform
