// Animation, rendering, audio, video, device and crowd data models.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/crowd.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/rendering.h"
#include "platform/sdk_adnetwork.h"
#include "platform/sdk_analytics.h"
#include "platform/sdk_attribution.h"
#include "platform/sdk_consent.h"
#include "platform/sdk_crash.h"
#include "platform/sdk_mediation.h"
#include "platform/sdk_remoteconfig.h"
#include "platform/sdk_review.h"
#include "platform/time.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Adds nothing to WorldTest beyond a suite name. GoogleTest builds a new fixture object for each
// TEST_F, so inherited members start afresh per test. A test that needs another world half way
// calls MakeWorld itself, as the table-driven ones do for each row.
class PresentationTest : public testing_support::WorldTest {};

// The tolerance is per axis, not a distance: with eps 0.05 two points may lie almost 0.087 apart
// and still pass. The checks are non-fatal, so one call can report up to three axes, and failures
// point at this helper rather than at the calling line.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Points STORE_DATA_DIR somewhere else for one test, and back afterwards.
class DataDirOverride {
public:
    // Copies the old value into a std::string before changing anything, because the pointer from
    // getenv may stop being valid once setenv runs.
    explicit DataDirOverride(const std::string& dir) {
        if (const char* old = std::getenv("STORE_DATA_DIR")) {
            old_ = old;
            hadOld_ = true;
        }
        // The last argument, 1, makes setenv replace an existing value; with 0 a variable already
        // set would keep its old directory.
        setenv("STORE_DATA_DIR", dir.c_str(), 1);
    }
    // Runs at scope exit, also when a fatal assertion returns early from the test, so later tests
    // in the same process see the variable as it was.
    ~DataDirOverride() {
        if (hadOld_)
            setenv("STORE_DATA_DIR", old_.c_str(), 1);
        else
            unsetenv("STORE_DATA_DIR");
    }

private:
    std::string old_;
    // Tells a variable that was set to an empty string from one that was not set: old_ is empty in
    // both cases, but the first must be put back and the second removed.
    bool hadOld_ = false;
};

// ---- animation ----

TEST_F(PresentationTest, AnimatorParametersReadBackAsSet) {
    // No controller is attached, so there is no parameter list to check against, and a name gets
    // its type from the first Set call that uses it.
    auto& anim = GameObject::Create("Customer").AddComponent<Animator>();
    anim.SetFloat("Speed", 4.0f);
    anim.SetBool("HandMoney", true);
    anim.SetBool("angry", false);
    anim.SetInteger("Mood", 3);
    anim.SetTrigger("Wave");
    EXPECT_EQ(anim.GetFloat("Speed"), 4.0f);
    EXPECT_TRUE(anim.GetBool("HandMoney"));
    EXPECT_FALSE(anim.GetBool("angry"));
    EXPECT_EQ(anim.GetInteger("Mood"), 3);
    // A trigger reads back through GetBool. It stays set here because there is no transition to
    // use it up, until ResetTrigger clears it.
    EXPECT_TRUE(anim.GetBool("Wave"));
    anim.ResetTrigger("Wave");
    EXPECT_FALSE(anim.GetBool("Wave"));
    anim.SetFloat("Speed", 0.0f);
    EXPECT_EQ(anim.GetFloat("Speed"), 0.0f);
    // A name first set as a float stays a float: the mismatched call is refused and logged.
    anim.SetBool("Speed", true);
    EXPECT_EQ(anim.GetFloat("Speed"), 0.0f);
    EXPECT_TRUE(Debug::LogContains("'Speed' is a float, not a bool"));
}

TEST_F(PresentationTest, ControllerTransitionsFollowParametersAndConsumeTriggers) {
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters = {{"Speed", AnimatorParameterType::Float},
                              {"HandMoney", AnimatorParameterType::Bool},
                              {"Grin", AnimatorParameterType::Trigger}};
    controller->states = {{"Idle", 1.0f, true}, {"Walk", 1.0f, true}, {"Grin", 0.5f, false}};
    // Each row names the source, the target and the conditions. The row with an empty source
    // applies without naming a state: the test enters Grin from Walk through it, although no row
    // leads from Walk to Grin. The Grin to Idle row has no conditions and leaves on elapsed time
    // instead.
    controller->transitions = {
        {"Idle", "Walk", {{AnimatorConditionMode::Greater, "Speed", 0.1f}}, false, 1.0f, 0.2f},
        {"Walk", "Idle", {{AnimatorConditionMode::Less, "Speed", 0.1f}}, false, 1.0f, 0.2f},
        {"", "Grin", {{AnimatorConditionMode::If, "Grin", 0.0f}}, false, 1.0f, 0.1f},
        {"Grin", "Idle", {}, true, 1.0f, 0.1f},
    };
    auto& anim = GameObject::Create("Customer").AddComponent<Animator>();
    // Attaching the controller enters its first state at once, so Idle is current before a frame
    // has run.
    anim.SetController(controller);
    EXPECT_EQ(anim.currentState(), "Idle");

    anim.SetFloat("Speed", 4.0f);
    // Transitions are evaluated as frames run, so each parameter change is followed by a frame
    // before the state is read. Here 4.0 is greater than 0.1, which satisfies the Idle to Walk
    // row.
    Frame();
    EXPECT_EQ(anim.currentState(), "Walk");

    anim.SetTrigger("Grin");
    Frame();
    EXPECT_EQ(anim.currentState(), "Grin");
    EXPECT_FALSE(anim.GetBool("Grin")) << "the transition uses the trigger up";

    // Grin is not a loop: it leaves for Idle once it has run its 0.5 s.
    anim.SetFloat("Speed", 0.0f);
    // Speed goes back to 0 first: left at 4.0 it would satisfy the Idle to Walk row again as soon
    // as Idle was reached, and the history checked below could gain a fifth entry. The 2.0 is the
    // time limit, well above the 0.5 s Grin needs.
    ASSERT_TRUE(RunUntil([&] { return anim.currentState() == "Idle"; }, 2.0f));
    std::vector<std::string> entered;
    // The history includes the Idle entered by SetController, so states reached without a Play
    // call are recorded too.
    for (auto& r : anim.playedStates()) entered.push_back(r.state);
    EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Walk", "Grin", "Idle"}));

    // The controller lists its parameters, so a misspelt one is refused and logged once.
    anim.SetBool("handMoney", true);
    anim.SetBool("handMoney", true);
    EXPECT_FALSE(anim.HasParameter("handMoney"));
    // Counts matching lines instead of using LogContains, which could not tell one line from two.
    // Two identical calls must leave one.
    int lines = 0;
    for (auto& l : Debug::Recorded())
        if (l.text.find("'handMoney' does not exist") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(PresentationTest, AnimatorRecordsStatesPlayedByName) {
    auto& anim = GameObject::Create("MainDoor").AddComponent<Animator>();
    anim.Play("MainDoorOpen");
    // Separates the two calls by a frame, so that their records carry different frame numbers for
    // the comparison further down.
    Frame();
    anim.CrossFade("MainDoorClose", 0.3f);
    // The target counts as the current state as soon as CrossFade is called, while the fade itself
    // is still running.
    EXPECT_EQ(anim.currentState(), "MainDoorClose");
    EXPECT_TRUE(anim.isInTransition());
    ASSERT_EQ(anim.playedStates().size(), 2u);
    EXPECT_EQ(anim.playedStates()[0].state, "MainDoorOpen");
    // A plain Play is recorded with a fade of zero, which is how the history tells it from a
    // CrossFade.
    EXPECT_EQ(anim.playedStates()[0].fadeDuration, 0.0f);
    EXPECT_EQ(anim.playedStates()[1].state, "MainDoorClose");
    EXPECT_EQ(anim.playedStates()[1].fadeDuration, 0.3f);
    EXPECT_GT(anim.playedStates()[1].frame, anim.playedStates()[0].frame);
    EXPECT_EQ(anim.PlayCount("MainDoorOpen"), 1);
    // 0.5 s is longer than the 0.3 s fade, so the transition must be over.
    Run(0.5f);
    EXPECT_FALSE(anim.isInTransition());
}

TEST_F(PresentationTest, AnimationClipStopsAfterItsLengthInScaledTime) {
    struct Case {
        float timeScale;
        float realSecondsStillPlaying;
        // Counted from the start of the clip, like the field above. A negative value means the
        // clip is not expected to stop and skips the second half of the check.
        float realSecondsStopped;
    };
    // A 1-second clip: twice as fast at double speed, frozen while a dialog stops time.
    for (Case c : {Case{1.0f, 0.9f, 1.1f}, Case{2.0f, 0.45f, 0.55f}, Case{0.0f, 5.0f, -1.0f}}) {
        MakeWorld();
        auto& box = GameObject::Create("Box").AddComponent<Animation>();
        box.AddClip("Open", 1.0f);
        box.AddClip("Close", 1.0f);
        Time::timeScale = c.timeScale;
        ASSERT_TRUE(box.Play("Open"));
        EXPECT_TRUE(box.IsPlaying("Open"));
        EXPECT_FALSE(box.IsPlaying("Close"));
        // Run counts real seconds while the clip counts scaled ones. At scale 2, 0.45 s is 0.9 s
        // of clip and 0.55 s is 1.1 s, on either side of its 1 s length; at scale 0, 5 s adds
        // nothing.
        Run(c.realSecondsStillPlaying);
        EXPECT_TRUE(box.isPlaying()) << "time scale " << c.timeScale;
        if (c.realSecondsStopped > 0) {
            // The world has already advanced by the first amount, so just the difference is run:
            // 1.1 - 0.9 = 0.2 s in the first case.
            Run(c.realSecondsStopped - c.realSecondsStillPlaying);
            EXPECT_FALSE(box.isPlaying()) << "time scale " << c.timeScale;
            EXPECT_EQ(box.playingClip(), "");
        }
    }
}

// A clip that turns parts: a flap on its hinge goes from where it stands to the clip's angle
// over the clip's length and stays there; a clip started half way turns it back from there; a
// part missing from the path is named once.
TEST_F(PresentationTest, AClipTurnsItsPartsEvenlyFromWhereTheyStandAndLeavesThemThere) {
    auto& box = GameObject::Create("Box");
    // Builds the chain Box, Model, Hinge. Clip paths start below the object holding the Animation,
    // so the part is addressed as "Model/Hinge", without "Box".
    GameObject& hinge = GameObject::Create("Hinge", &GameObject::Create("Model", &box.transform()).transform());
    auto& anim = box.AddComponent<Animation>();
    anim.AddClip("Open", 1.0f, false, {{"Model/Hinge", {0, 0, 120}}});
    anim.AddClip("Close", 1.0f, false, {{"Model/Hinge", {0, 0, 0}}, {"Model/Lost", {0, 0, 0}}});
    auto zAngle = [&] { return hinge.transform().localEulerAngles().z; };

    ASSERT_TRUE(anim.Play("Open"));
    Run(0.5f);
    // The flap turns 120 degrees in 1 s, so 60 is due at 0.5 s. The 3 degrees allowed equal 0.025
    // s of movement, which leaves room for the clip being sampled per frame.
    EXPECT_NEAR(zAngle(), 60.0f, 3.0f) << "half way at half the clip";
    // Brings the total to 1.2 s, past the end of the clip, so the tolerance can shrink to 0.01:
    // the final angle must be the clip's own, not the last sampled step.
    Run(0.7f);
    EXPECT_NEAR(zAngle(), 120.0f, 0.01f);
    Run(1.0f);
    EXPECT_NEAR(zAngle(), 120.0f, 0.01f) << "it stays open";

    ASSERT_TRUE(anim.Play("Close"));
    // The log line is there right after Play, before a frame has run. Play still returns true and
    // the hinge still closes, so one missing part does not cancel the rest of the clip.
    EXPECT_TRUE(Debug::LogContains("turns no part at \"Model/Lost\""));
    Run(1.2f);
    // Folds a full turn back to zero, since an Euler angle of 360 is the same closed position: 360
    // + 360 = 720, and 720 modulo 360 is 0.
    EXPECT_NEAR(std::fmod(zAngle() + 360.0f, 360.0f), 0.0f, 0.01f);
}

TEST_F(PresentationTest, AnimationRefusesUnknownClipsAndStopsWhenDeactivated) {
    auto& go = GameObject::Create("Box");
    auto& box = go.AddComponent<Animation>();
    box.AddClip("Open", 1.0f);
    EXPECT_FALSE(box.Play("Opne"));
    EXPECT_TRUE(Debug::LogContains("Opne could not be played"));
    ASSERT_TRUE(box.Play("Open"));
    box.Play("Open");  // playing again starts over
    // Two entries for the two plays of "Open": the restart is recorded as a play of its own, and
    // the refused "Opne" leaves no entry.
    EXPECT_EQ(box.playedClips().size(), 2u);
    go.SetActive(false);
    EXPECT_FALSE(box.isPlaying());
    EXPECT_FALSE(box.Play("Open")) << "an inactive object plays nothing";
}

// ---- audio ----

TEST_F(PresentationTest, PlaysAreRecordedWithSourceClipFrameMuteAndVolume) {
    auto& gm = GameObject::Create("GameManager");
    auto& sounds = gm.AddComponent<AudioSource>();
    // Both sources have play on awake switched off, so that the recording holds just the two
    // explicit calls below and can be checked by index.
    sounds.playOnAwake = false;
    auto& music = GameObject::Create("BGMusic").AddComponent<AudioSource>();
    music.playOnAwake = false;
    music.clip = AudioClip::Tone("theme", Waveform::Triangle, 220.0f, 8.0f);
    music.loop = true;
    music.mute = true;

    Frame();
    AudioClip coins = AudioClip::Tone("coinsSound", Waveform::Square, 880.0f, 0.3f);
    sounds.volume = 0.8f;
    sounds.PlayOneShot(coins, 0.5f);
    music.Play();

    auto& rec = Audio::Recorded();
    // Fatal on purpose: the lines below index the first two entries.
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[0].source, "GameManager");
    EXPECT_EQ(rec[0].clip, "coinsSound");
    // No frame runs between the calls and this check, so the current frame number is still the one
    // that was recorded.
    EXPECT_EQ(rec[0].frame, Time::frameCount);
    EXPECT_TRUE(rec[0].oneShot);
    EXPECT_FALSE(rec[0].muted);
    // The source volume and the one-shot's scale are multiplied: 0.8 * 0.5 = 0.4. EXPECT_FLOAT_EQ
    // allows for rounding in that product.
    EXPECT_FLOAT_EQ(rec[0].volume, 0.4f);
    EXPECT_FALSE(sounds.clip) << "a one-shot leaves the source's clip alone";
    EXPECT_EQ(rec[1].source, "BGMusic");
    EXPECT_EQ(rec[1].clip, "theme");
    EXPECT_TRUE(rec[1].muted) << "a muted source still plays, silently";
    // Both sounds start in the same frame, so the frame number cannot order them; the sequence
    // number does.
    EXPECT_GT(rec[1].sequence, rec[0].sequence);
    EXPECT_EQ(Audio::PlayCount("coinsSound"), 1);

    Audio::ClearRecorded();
    EXPECT_TRUE(Audio::Recorded().empty());
}

// A long game plays and logs without end; what is kept of it for front ends and tests stays the
// latest plays and lines, in order, however many came before.
TEST_F(PresentationTest, RecordersKeepTheLatestPlaysAndLinesOfALongGame) {
    auto& sounds = GameObject::Create("GameManager").AddComponent<AudioSource>();
    sounds.playOnAwake = false;
    const size_t extra = 10;
    const size_t plays = Audio::kRecordedSounds + extra;
    for (size_t i = 0; i < plays; ++i) sounds.PlayOneShot(AudioClip::Tone("tap" + std::to_string(i), Waveform::Sine, 440.0f, 0.1f), 1.0f);
    const auto& rec = Audio::Recorded();
    ASSERT_EQ(rec.size(), Audio::kRecordedSounds);
    EXPECT_EQ(rec.front().clip, "tap" + std::to_string(extra)) << "the oldest plays went first";
    EXPECT_EQ(rec.back().clip, "tap" + std::to_string(plays - 1));
    EXPECT_EQ(rec.back().sequence, rec.front().sequence + Audio::kRecordedSounds - 1) << "none missing in between";

    Debug::ClearRecorded();
    const size_t lines = Debug::kRecordedLines + extra;
    for (size_t i = 0; i < lines; ++i) Debug::Log("line " + std::to_string(i));
    ASSERT_EQ(Debug::Recorded().size(), Debug::kRecordedLines);
    EXPECT_EQ(Debug::Recorded().front().text, "line " + std::to_string(extra));
    EXPECT_EQ(Debug::Recorded().back().text, "line " + std::to_string(lines - 1));
}

TEST_F(PresentationTest, SoundLengthRunsInUnscaledTimeAndLoopsPlayOn) {
    auto& src = GameObject::Create("Speaker").AddComponent<AudioSource>();
    src.clip = AudioClip::Tone("click", Waveform::Sine, 1000.0f, 0.5f);
    src.playOnAwake = false;
    auto& musicObject = GameObject::Create("Music");
    // The object is inactive while the source is added and set up, so clip and loop are in place
    // when activation triggers play on awake.
    musicObject.SetActive(false);
    auto& loopSrc = musicObject.AddComponent<AudioSource>();
    loopSrc.clip = src.clip;
    loopSrc.loop = true;
    musicObject.SetActive(true);  // plays on awake (the default)
    EXPECT_TRUE(loopSrc.isPlaying());

    Time::timeScale = 0.0f;  // a dialog has stopped the game; sounds go on
    src.Play();
    // The sound lasts 0.5 s: at 0.4 s it is still playing and at 0.6 s it has ended, although the
    // time scale is 0. The looping source uses the same clip and has passed its end by then, yet
    // still plays.
    Run(0.4f);
    EXPECT_TRUE(src.isPlaying());
    Run(0.2f);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_TRUE(loopSrc.isPlaying());
    loopSrc.Stop();
    EXPECT_FALSE(loopSrc.isPlaying());
}

TEST_F(PresentationTest, DisabledSourceOrMissingClipPlaysNothingAndSaysSo) {
    auto& go = GameObject::Create("Quiet");
    auto& src = go.AddComponent<AudioSource>();
    // A default-constructed AudioClip stands for no clip.
    src.PlayOneShot(AudioClip{});
    EXPECT_TRUE(Debug::LogContains("PlayOneShot was called with a null AudioClip"));
    src.Play();
    EXPECT_TRUE(Debug::LogContains("has no clip"));
    src.SetEnabled(false);
    src.PlayOneShot(AudioClip::Tone("beep", Waveform::Sine, 440.0f, 0.1f));
    EXPECT_TRUE(Debug::LogContains("Can not play a disabled audio source"));
    // Covers the three refused calls together: each logs a line, and none reaches the recording.
    EXPECT_TRUE(Audio::Recorded().empty());
}

// ---- video ----

VideoClip IntroClip(float length) {
    // Each frame has a title, a text, a start time in seconds and a colour. The length is
    // independent of them and marks the end, so the second frame shows from 1.0 s until the length
    // is reached.
    VideoClip clip;
    clip.name = "intro";
    clip.length = length;
    clip.frames = {{"Welcome", "your own store", 0.0f, Color::black()},
                   {"Stock up", "order on the computer", 1.0f, Color::gray()}};
    return clip;
}

TEST_F(PresentationTest, VideoFiresLoopPointReachedOnceAtTheEnd) {
    auto& player = GameObject::Create("VideoPlayer").AddComponent<VideoPlayer>();
    player.playOnAwake = false;
    player.clip = IntroClip(2.0f);
    int ends = 0;
    player.loopPointReached.AddListener([&](VideoPlayer& p) {
        ++ends;
        // The listener is handed the player that fired, so one handler can serve several players.
        EXPECT_EQ(&p, &player);
    });
    Time::timeScale = 0.0f;  // the intro plays while the game is held
    player.Play();
    Frame();
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(player.currentFrame(), nullptr);
    EXPECT_EQ(player.currentFrame()->title, "Welcome");
    // Past the 1.0 s start of the second frame but short of the 2.0 s end, so the picture has
    // changed and the event has not fired. The next 1.0 s brings the total to about 2.2 s and
    // crosses the end once.
    Run(1.2f);
    EXPECT_EQ(player.currentFrame()->title, "Stock up");
    EXPECT_EQ(ends, 0);
    Run(1.0f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player.isPlaying());
    Run(3.0f);
    EXPECT_EQ(ends, 1);
}

TEST_F(PresentationTest, LoopingVideoFiresAtEveryEndAndNewClipStartsOver) {
    auto& player = GameObject::Create("VideoPlayer").AddComponent<VideoPlayer>();
    player.playOnAwake = false;
    player.clip = IntroClip(1.0f);
    player.isLooping = true;
    int ends = 0;
    player.loopPointReached.AddListener([&](VideoPlayer&) { ++ends; });
    player.Play();
    // Ends fall at 1, 2 and 3 s. Stopping at 3.5 s keeps half a second away from the nearest end,
    // so frame rounding cannot change the count.
    Run(3.5f);
    EXPECT_EQ(ends, 3);
    EXPECT_TRUE(player.isPlaying());

    VideoClip second = IntroClip(4.0f);
    second.name = "second";
    player.clip = second;
    player.Play();
    // The first clip was about half a second into its fourth pass; had Play carried that position
    // over, the time would be well above 0.1.
    EXPECT_LT(player.time(), 0.1);
}

// ---- camera, render settings ----

TEST_F(PresentationTest, MainCameraIsTheActiveOneTaggedMainCamera) {
    auto& other = GameObject::Create("MapCamera");
    // Created first and left untagged, so a lookup that simply took the first camera would fail
    // the check on Camera::main below.
    other.AddComponent<Camera>();
    auto& player = GameObject::Create("PlayerCamera");
    player.tag = kMainCameraTag;
    auto& cam = player.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &cam);
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    player.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    player.SetActive(true);
    EXPECT_EQ(Camera::main(), &cam);
    Destroy(&player);
    // The lookup is checked after a frame has followed Destroy. The player and cam references are
    // not used again from here on.
    Frame();
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(PresentationTest, ScreenCentreRayIsTheCameraForward) {
    auto& go = GameObject::Create("PlayerCamera");
    go.tag = kMainCameraTag;
    auto& cam = go.AddComponent<Camera>();
    go.transform().SetPosition({1, 1.6f, -3});
    // Pitch and yaw are both non-zero and the position is off the origin, so a mix-up of axes or a
    // forgotten offset shows up in the results.
    go.transform().SetEulerAngles({20, 135, 0});
    // Fixes the screen size the pixel positions below depend on: the centre is 1280 / 2 = 640 and
    // 720 / 2 = 360, and y = 720 is the top edge because y grows upwards.
    Screen::width = 1280;
    Screen::height = 720;

    Ray centre = cam.ScreenPointToRay(Vector2{640, 360});
    ExpectNear(centre.direction, go.transform().forward());
    // Rays start on the near clip plane, not at the camera's position.
    ExpectNear(centre.origin, go.transform().position() + go.transform().forward() * cam.nearClipPlane);

    // The top edge of the screen is half the vertical field of view above the forward.
    Ray top = cam.ScreenPointToRay(Vector2{640, 720});
    // The test sets no field of view, so the 30 degrees rest on a camera default of 60. Changing
    // that default changes this number.
    EXPECT_NEAR(Vector3::Angle(top.direction, go.transform().forward()), 30.0f, 1e-3f);
    // Vector3::Angle has no sign, so 30 degrees below the forward would pass the line above; the
    // dot product settles that the ray points up.
    EXPECT_GT(Vector3::Dot(top.direction, go.transform().up()), 0.0f);

    // A point 5 m along a screen ray projects back to that screen point.
    Vector3 p = cam.ScreenPointToRay(Vector2{100, 600}).GetPoint(5.0f);
    Vector3 screen = cam.WorldToScreenPoint(p);
    EXPECT_NEAR(screen.x, 100.0f, 1e-2f);
    EXPECT_NEAR(screen.y, 600.0f, 1e-2f);
    // The whole projected vector goes back in, because x and y alone do not fix a point in space:
    // z carries the depth. The tolerance is wider as the errors of both conversions add up.
    ExpectNear(cam.ScreenToWorldPoint(screen), p, 1e-3f);
}

TEST_F(PresentationTest, RenderSettingsStartAtDefaultsInEveryWorld) {
    Material defaultSky = RenderSettings::skybox();
    // Read before anything is changed, to have the default to compare with after the world is
    // replaced.
    Texture defaultTex = defaultSky.GetTexture(kSkyTextureProperty);

    Material sky("Sky");
    RenderSettings::SetSkybox(sky);
    Cubemap night = Texture::Sky("night", Color(0.02f, 0.02f, 0.08f), Color(0.1f, 0.1f, 0.2f), Color::black());
    sky.SetTexture(kSkyTextureProperty, night);  // changing the handed material changes the sky
    RenderSettings::SetAmbientLight(Color(0.7f, 0.7f, 0.7f, 1));
    auto& sunObject = GameObject::Create("Directional Light");
    auto& sun = sunObject.AddComponent<Light>();
    sun.intensity = 0.0f;
    RenderSettings::SetSun(&sun);
    EXPECT_EQ(RenderSettings::skybox().GetTexture(kSkyTextureProperty).name, "night");
    EXPECT_EQ(RenderSettings::ambientLight(), Color(0.7f, 0.7f, 0.7f, 1));
    EXPECT_EQ(RenderSettings::sun(), &sun);

    // The new world must drop the sky, the ambient light and the sun set above. The sun matters
    // most: its Light belonged to the old world, so a pointer kept across the change would refer
    // to an object of that world.
    MakeWorld();
    EXPECT_FALSE(RenderSettings::skybox() == sky);
    EXPECT_EQ(RenderSettings::skybox().GetTexture(kSkyTextureProperty), defaultTex);
    EXPECT_EQ(RenderSettings::ambientLight(), RenderSettings::kDefaultAmbientLight);
    EXPECT_EQ(RenderSettings::sun(), nullptr);
}

TEST_F(PresentationTest, RendererOwnMaterialLeavesTheSharedOneAlone) {
    Material shelfPaint("Shelf");
    shelfPaint.SetColor(Color::gray());
    auto& a = GameObject::Create("ShelfA").AddComponent<MeshRenderer>();
    auto& b = GameObject::Create("ShelfB").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(shelfPaint);
    b.SetSharedMaterial(shelfPaint);
    // material() gives this renderer a copy of its own on which the colour is changed, while
    // sharedMaterial() hands out the common one. Use the latter just when each user of the
    // material should change.
    a.material().SetColor(Color::red());
    // Calling material() again returns the same copy; a fresh copy of the shared one would be
    // gray.
    EXPECT_EQ(a.material().color(), Color::red());
    EXPECT_EQ(b.sharedMaterial().color(), Color::gray());
    EXPECT_EQ(shelfPaint.color(), Color::gray());
    b.sharedMaterial().SetColor(Color::green());
    // Material variables act as handles to shared data: a change made through the renderer shows
    // in the local variable too.
    EXPECT_EQ(shelfPaint.color(), Color::green());
}

TEST_F(PresentationTest, ParticlesAndOutlinesFollowTheirSwitches) {
    auto& snowObject = GameObject::Create("Snow");
    auto& snow = snowObject.AddComponent<ParticleSystem>();
    EXPECT_TRUE(snow.isPlaying()) << "plays on awake";
    snowObject.SetActive(false);
    EXPECT_FALSE(snow.isPlaying());
    snowObject.SetActive(true);
    EXPECT_TRUE(snow.isPlaying());
    snow.Stop();
    EXPECT_TRUE(snow.isStopped());

    auto& burst = GameObject::Create("Confetti").AddComponent<ParticleSystem>();
    burst.kind = ParticleKind::Confetti;
    burst.loop = false;
    burst.duration = 1.0f;
    // The system already started on awake with its default settings, so it is stopped and played
    // again to run with the loop and duration just set.
    burst.Stop();
    burst.Play();
    Run(1.1f);
    EXPECT_FALSE(burst.isPlaying());

    auto& shelf = GameObject::Create("Shelf");
    auto& outline = GameObject::Create("Highlight", &shelf.transform()).AddComponent<Outline>();
    outline.SetEnabled(false);
    // A disabled component on a child is still found, so callers can look the outline up first and
    // switch it on afterwards.
    EXPECT_EQ(shelf.GetComponentInChildren<Outline>(), &outline);
    EXPECT_FALSE(shelf.GetComponentInChildren<Outline>()->enabled());
}

// ---- device ----

TEST_F(PresentationTest, DeviceProfilesLoadFromTheDataFolder) {
    struct Case {
        const char* name;
        // Matched as a substring, so the profile's text may carry more detail around the version.
        const char* osContains;
        int memory;
        NetworkReachability net;
    };
    for (Case c : {Case{"phone-low", "Android OS 8.1", 1877, NetworkReachability::ReachableViaCarrierDataNetwork},
                   Case{"phone-mid", "Android OS 11", 3718, NetworkReachability::ReachableViaLocalAreaNetwork},
                   Case{"phone-high", "Android OS 13", 7648, NetworkReachability::ReachableViaLocalAreaNetwork},
                   Case{"tablet", "Android OS 12", 5632, NetworkReachability::ReachableViaLocalAreaNetwork},
                   Case{"phone-offline", "Android OS 10", 2813, NetworkReachability::NotReachable}}) {
        // The figures in the table mirror the data file, so a profile edited there has to be
        // edited here as well. The test stops at the first profile that does not load.
        ASSERT_TRUE(Device::UseProfile(c.name)) << c.name;
        EXPECT_EQ(Device::profile().name, c.name);
        EXPECT_NE(Device::operatingSystem().find(c.osContains), std::string::npos) << Device::operatingSystem();
        EXPECT_EQ(Device::systemMemorySize(), c.memory);
        EXPECT_GT(Device::graphicsMemorySize(), 0);
        EXPECT_EQ(Device::internetReachability(), c.net);
        EXPECT_FALSE(Device::deviceModel().empty());
    }
    // Pins the number of profiles: adding or removing one in the data file means changing this
    // count.
    EXPECT_EQ(Device::ProfileNames().size(), 7u);

    // The desktop profile is this machine, with the file filling what it cannot tell.
    ASSERT_TRUE(Device::UseProfile("desktop"));
    DeviceProfile machine = Device::ThisMachine();
    EXPECT_EQ(Device::systemMemorySize(), machine.systemMemorySize);
    EXPECT_GT(Device::systemMemorySize(), 0);
    EXPECT_EQ(Device::operatingSystem(), machine.operatingSystem);
    EXPECT_GT(Device::graphicsMemorySize(), 0);
}

TEST_F(PresentationTest, WorldOptionsPickTheDeviceProfile) {
    // The old world is destroyed before the new one is built. With the assignment below alone, the
    // new World would be constructed first and the old one's destructor would run after it, where
    // it could undo state the two share.
    world.reset();
    WorldOptions o;
    o.deviceProfile = "phone-low";
    world = std::make_unique<World>(o);
    EXPECT_EQ(Device::systemMemorySize(), 1877);
    // The level can be changed on top of a loaded profile, without another profile being chosen.
    Device::SetBatteryLevel(0.15f);
    EXPECT_FLOAT_EQ(Device::batteryLevel(), 0.15f);

    MakeWorld();  // no profile: this machine, with the file's desktop entry filling the gaps
    EXPECT_EQ(Device::profile().name, "desktop");
    EXPECT_EQ(Device::systemMemorySize(), Device::ThisMachine().systemMemorySize);
    EXPECT_GT(Device::graphicsMemorySize(), 0);
}

TEST_F(PresentationTest, DamagedOrMissingProfileFallsBackToThisMachineWithALoggedLine) {
    struct Case {
        const char* fileText;  // null: no file at all
        const char* profile;
        const char* logged;
    };
    for (Case c : {Case{"{ \"profiles\": [ {\"name\": \"phone-mid\", ", "phone-mid", "is not valid JSON"},
                   Case{"{\"profiles\": [{\"name\": \"phone-mid\", \"systemMemorySize\": \"lots\"}]}", "phone-mid",
                        "systemMemorySize is not a whole number"},
                   Case{"{\"devices\": []}", "phone-mid", "has no \"profiles\" array"},
                   Case{nullptr, "phone-mid", "the file does not exist"},
                   Case{"{\"profiles\": []}", "phone-nine", "Device profile 'phone-nine' is not in"}}) {
        // Comes before the override, because creating a world reads the desktop entry, which
        // should still come from the real data folder.
        MakeWorld();
        testing_support::TempDir data;
        // The temporary stream is destroyed at the end of this statement, so the text is written
        // out and the file closed before UseProfile reads it.
        if (c.fileText) std::ofstream(data.file("devices.json")) << c.fileText;
        // Declared after the temporary directory, so it is destroyed first: the variable points
        // back at its old value before the directory object goes.
        DataDirOverride over(data.path());
        EXPECT_FALSE(Device::UseProfile(c.profile));
        EXPECT_TRUE(Debug::LogContains(c.logged)) << c.logged;
        // A false result still leaves a usable profile in place, so callers may read device values
        // without checking the result first.
        EXPECT_EQ(Device::profile().name, "desktop");
        EXPECT_EQ(Device::systemMemorySize(), Device::ThisMachine().systemMemorySize);
    }
}

TEST_F(PresentationTest, GarbageCollectorCallsAreRecorded) {
    Device::SetGarbageCollectorMode(false);
    // Passing a generation counts as a generation collection; the call without an argument further
    // down counts as a full one. This call and the incremental step are recorded although the
    // collector has just been switched off.
    Device::CollectGarbage(0);
    // Dividing by 1000000 turns nanoseconds into milliseconds: a slice of 3000000, for example,
    // would be passed as 3.
    Device::CollectIncremental(Device::incrementalTimeSliceNanoseconds() / 1000000);
    Device::SetGarbageCollectorMode(true);
    Device::CollectGarbage();
    auto& gc = Device::garbageCollector();
    EXPECT_TRUE(gc.enabled);
    // One change for switching off and one for switching on again.
    EXPECT_EQ(gc.modeChanges, 2);
    EXPECT_EQ(gc.generationCollections, 1);
    EXPECT_EQ(gc.fullCollections, 1);
    EXPECT_EQ(gc.incrementalSteps, 1);
    MakeWorld();
    EXPECT_EQ(Device::garbageCollector().modeChanges, 0);
}

// ---- crowd ----

TEST_F(PresentationTest, PedestriansWalkTheLoopOfWaypoints) {
    auto& street = GameObject::Create("Street");
    // A square with 10 m sides: the loop is 40 m long, so four walkers spread evenly stand 10 m
    // apart, one on each corner.
    std::vector<Vector3> corners = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    auto& crowd = street.AddComponent<PedestrianCrowd>();
    for (size_t i = 0; i < corners.size(); ++i) {
        auto& wp = GameObject::Create("Waypoint " + std::to_string(i));
        wp.transform().SetPosition(corners[i]);
        crowd.waypoints.emplace_back(&wp.transform());
    }
    crowd.count = 4;
    crowd.speed = 2.0f;
    // The walkers are expected after this frame, so waypoints, count and speed are all set before
    // it. They become children of the crowd's own object, which the child count confirms.
    Frame();
    ASSERT_EQ(crowd.walkers().size(), 4u);
    ASSERT_EQ(street.transform().childCount(), 4);
    auto* body = crowd.walkers()[0]->GetComponent<MeshRenderer>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->shape, PrimitiveType::Capsule);
    // Evenly spaced: one walker per corner.
    for (size_t i = 0; i < 4; ++i) ExpectNear(crowd.walkers()[i]->transform().position(), corners[i], 0.05f);

    Run(1.0f);  // 2 m along the first side, facing along it
    // 2 m/s for 1 s gives 2 m from the first corner. The 0.05 m allowed also covers a small step
    // taken during the earlier frame.
    ExpectNear(crowd.walkers()[0]->transform().position(), {2, 0, 0}, 0.05f);
    ExpectNear(crowd.walkers()[0]->transform().forward(), {1, 0, 0}, 1e-3f);
    for (auto& w : crowd.walkers()) {
        Vector3 p = w->transform().position();
        // Checks that a walker is on one of the four lines carrying the sides, so one cutting
        // across the square fails. The height is not part of the check.
        bool onSquare = std::fabs(p.x) < 1e-3f || std::fabs(p.x - 10) < 1e-3f || std::fabs(p.z) < 1e-3f ||
                        std::fabs(p.z - 10) < 1e-3f;
        EXPECT_TRUE(onSquare) << p.x << ", " << p.z;
    }
}

// The SDK headers are declarations for the stand-ins to come; this keeps them compiling
// together and the one value type's inline parts honest.
TEST(SdkDeclarations, RemoteValueKeepsItsText) {
    RemoteConfigValue v("2.9", RemoteValueSource::Remote);
    EXPECT_EQ(v.StringValue(), "2.9");
    EXPECT_EQ(v.source(), RemoteValueSource::Remote);
    ImpressionData impression;
    // The revenue is optional, so a missing figure can be told from a revenue of zero.
    EXPECT_FALSE(impression.revenue.has_value());
    AdRevenueReport report;
    EXPECT_EQ(report.currency, "USD");
}

}  // namespace
