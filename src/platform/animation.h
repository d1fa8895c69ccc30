#pragma once
// Animation as data: animators with parameters and named states, and a clip player.
//
// Nothing here moves bones. An Animator keeps its parameters, the state it is in and a record
// of the states it entered; the desktop renderer shows the state, tests read the record. An
// optional controller (states with lengths, transitions on parameters) lets states follow
// the parameters the way the characters' authored controllers do.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode {
    If,        // bool or trigger is set
    IfNot,     // bool is clear
    Greater,   // float or int above threshold
    Less,      // float or int below threshold
    Equals,    // int equal to threshold
    NotEqual,  // int different from threshold
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorStateDef {
    std::string name;
    float length = 1.0f;  // seconds at speed 1
    bool loop = true;
    float speed = 1.0f;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1.0f;   // normalised time of `from` after which the transition may fire
    float duration = 0.25f;  // cross-fade seconds
};

// An authored controller. Parameters listed here are the only ones the animator accepts; with
// none listed, any name is accepted and takes its type from the first call that sets it.
struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorStateDef> states;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorTransition> transitions;

    const AnimatorStateDef* FindState(std::string_view state) const;
};

// One entry of an animator's record: a state it entered.
struct AnimatorStateRecord {
    std::string state;
    uint64_t frame = 0;         // Time::frameCount when entered
    float time = 0.0f;          // Time::time when entered
    float fadeDuration = 0.0f;  // 0 for Play, the cross-fade length otherwise
    bool byTransition = false;  // entered through a controller transition
};

class Animator final : public Component {
public:
    float speed = 1.0f;  // playback multiplier

    // Enters the controller's default state (when it has states).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // Parameters. An unknown name or a mismatched type is logged once per name and ignored;
    // reading one gives the zero value.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // also reads a trigger
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // A trigger stays set until a transition uses it or ResetTrigger clears it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Switches to the state at once. A controller without that state logs and ignores it.
    void Play(std::string_view state, float normalizedTime = 0.0f);
    // Switches to the state blending over `duration` seconds.
    void CrossFade(std::string_view state, float duration);

    // Empty until a state has been entered.
    const std::string& currentState() const { return current_; }
    bool IsInState(std::string_view state) const { return current_ == state; }
    // Seconds spent in the current state (scaled time × speed).
    float currentStateTime() const { return stateTime_; }
    // Seconds into the current state over its length (1 = one full run); 0 without a length.
    float currentStateNormalizedTime() const;
    bool isInTransition() const { return fadeLeft_ > 0.0f; }

    // Every state entered, oldest first (the oldest are dropped past a few hundred).
    const std::vector<AnimatorStateRecord>& playedStates() const { return played_; }
    bool WasPlayed(std::string_view state) const;
    int PlayCount(std::string_view state) const;
    void ClearPlayedStates() { played_.clear(); }

    void Update() override;

private:
    struct Param {
        std::string name;
        AnimatorParameterType type;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    Param* FindOrAdd(std::string_view name, AnimatorParameterType type, const char* op);
    const Param* Find(std::string_view name) const;
    void Warn(std::string_view name, const std::string& text) const;
    bool ConditionHolds(const AnimatorCondition& c, const Param* resolved) const;
    void Enter(std::string_view state, float fade, bool byTransition, float normalizedTime);
    void RunTransitions();
    int StateIndex(std::string_view state) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Param> params_;
    std::string current_;
    // The controller's names resolved once: the current state's entry and index (null and -1
    // for a state it does not list), and for each transition its from/to states and, condition
    // by condition, the parameter each reads (-1 when looked up by name).
    const AnimatorStateDef* currentDef_ = nullptr;
    int currentIndex_ = -1;
    struct ResolvedTransition {
        int from = -1, to = -1;
        size_t firstCondition = 0;
    };
    std::vector<ResolvedTransition> resolved_;
    std::vector<int> conditionParams_;
    float stateTime_ = 0.0f;
    float fadeLeft_ = 0.0f;
    uint64_t enteredFrame_ = 0;
    std::vector<AnimatorStateRecord> played_;
    mutable std::vector<std::string> warned_;
};

// A clip of the legacy clip player: a name and a length.
struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds of scaled time
    bool loop = false;
    // A part the clip turns: the descendant at `path` (child names joined by "/") ends the clip
    // at these local Euler angles, turned evenly from where it stood when the clip started.
    struct Turn {
        std::string path;
        Vector3 localEuler;
    };
    std::vector<Turn> turns;
};

// Plays named clips ("Open", "Close"); a clip stops after its length in scaled time unless
// it loops. Deactivating the object stops it.
class Animation final : public Component {
public:
    std::string clip;  // the default clip, played by Play() and on activation
    bool playAutomatically = true;

    void AddClip(std::string name, float length, bool loop = false, std::vector<AnimationClip::Turn> turns = {});
    bool HasClip(std::string_view name) const;
    int GetClipCount() const { return static_cast<int>(clips_.size()); }
    const AnimationClip* GetClip(std::string_view name) const;

    // Plays the default clip; false when there is none.
    bool Play();
    // Starts the clip from its beginning, stopping the one playing; false (logged) when the
    // clip is unknown, false when the object is inactive.
    bool Play(std::string_view name);
    void Stop();
    void Stop(std::string_view name);

    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // The clip playing, or empty.
    std::string playingClip() const;
    // Seconds into the clip playing (0 when none).
    float clipTime() const;

    // Every clip started, oldest first, with the frame it started on.
    struct PlayRecord {
        std::string clip;
        uint64_t frame = 0;
    };
    const std::vector<PlayRecord>& playedClips() const { return played_; }

    void OnEnable() override;
    void OnDisable() override;
    // Turns the parts of the clip playing.
    void Update() override;

private:
    std::vector<AnimationClip> clips_;
    // The parts the clip playing turns, and where each stood when it started.
    struct Turning {
        Ref<Transform> part;
        Quaternion from, to;
    };
    std::vector<Turning> turning_;
    int playing_ = -1;
    double startedAt_ = 0.0;  // world scaled time
    std::vector<PlayRecord> played_;
};

}  // namespace engine
