// Animators and the clip player: parameters, states and clips as data.

#include "platform/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {

namespace {
// The record keeps the recent past; a character switching states all day must not grow it.
constexpr size_t kRecordLimit = 512;

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Clip times are differences of this clock, which follows the world's scaled time; without a
// current world it reads 0.
double ScaledNow() {
    return World::Current() ? World::Current()->scaledTime() : 0.0;
}

// Drops the oldest half at the limit instead of one entry each time: 512 entries become 256, then
// 257 with the new one, so the costly shift of the vector comes once in 256 additions.
template <class T>
void Remember(std::vector<T>& record, T entry) {
    if (record.size() >= kRecordLimit) record.erase(record.begin(), record.begin() + kRecordLimit / 2);
    record.push_back(std::move(entry));
}
}  // namespace

// The pointer leads into the controller's own list, so it is good only as long as the controller
// lives.
const AnimatorStateDef* AnimatorController::FindState(std::string_view state) const {
    for (auto& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

// ---- Animator ----

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Everything cleared below was derived from the previous controller. Letting go of that one
    // may destroy it, so currentDef_, which points into its states, must not outlive this call.
    controller_ = std::move(controller);
    params_.clear();
    warned_.clear();
    resolved_.clear();
    conditionParams_.clear();
    currentDef_ = nullptr;
    currentIndex_ = -1;
    if (!controller_) return;
    for (auto& p : controller_->parameters)
        params_.push_back({p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    // A controller that lists its parameters accepts no others, so their places never change;
    // without a list they are found by name as they come.
    const bool fixedParams = !controller_->parameters.empty();
    // Names are turned into indices once, so that RunTransitions needn't search each frame. An
    // empty "from" means any state and is stored as -1. The last field is where the transition's
    // conditions begin in the flat conditionParams_: transitions with 2, 0 and 3 conditions begin
    // at 0, 2 and 2.
    for (auto& t : controller_->transitions) {
        resolved_.push_back({t.from.empty() ? -1 : StateIndex(t.from), StateIndex(t.to), conditionParams_.size()});
        for (auto& cond : t.conditions) {
            // -1 means that the parameter is looked up by name when the condition is tested.
            int index = -1;
            if (fixedParams)
                for (size_t i = 0; i < params_.size(); ++i)
                    if (params_[i].name == cond.parameter) {
                        index = static_cast<int>(i);
                        break;
                    }
            conditionParams_.push_back(index);
        }
    }
    if (!controller_->states.empty()) {
        // Without a named default, the first listed state is the starting one.
        const std::string& first =
            controller_->defaultState.empty() ? controller_->states.front().name : controller_->defaultState;
        Enter(first, 0.0f, false, 0.0f);
    }
}

int Animator::StateIndex(std::string_view state) const {
    if (!controller_) return -1;
    const auto& states = controller_->states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

// Warns once per name until the next SetController, since callers may repeat the same mistake each
// frame. The name alone is the key, so a second kind of problem with the same name stays silent.
void Animator::Warn(std::string_view name, const std::string& text) const {
    std::string key(name);
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Debug::LogWarning("Animator on '" + this->name() + "': " + text);
}

const Animator::Param* Animator::Find(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

// Gives the setters their parameter, or null after a warning when the type differs or the
// controller's list lacks the name; the setters then change nothing. Without a list the parameter
// is created on first use. Use the pointer at once: a later addition can move the vector's
// contents.
Animator::Param* Animator::FindOrAdd(std::string_view name, AnimatorParameterType type, const char* op) {
    for (auto& p : params_) {
        if (p.name != name) continue;
        if (p.type == type) return &p;
        Warn(name, std::string(op) + ": parameter '" + std::string(name) + "' is a " + TypeName(p.type) + ", not a " +
                       TypeName(type));
        return nullptr;
    }
    if (controller_ && !controller_->parameters.empty()) {
        Warn(name, "Parameter '" + std::string(name) + "' does not exist.");
        return nullptr;
    }
    params_.push_back({std::string(name), type});
    return &params_.back();
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Param* p = FindOrAdd(name, AnimatorParameterType::Float, "SetFloat")) p->f = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = FindOrAdd(name, AnimatorParameterType::Bool, "SetBool")) p->b = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Param* p = FindOrAdd(name, AnimatorParameterType::Int, "SetInteger")) p->i = value;
}
// A trigger is a flag in the same field as a bool. It stays raised until a transition that tests
// it fires or ResetTrigger lowers it.
void Animator::SetTrigger(std::string_view name) {
    if (Param* p = FindOrAdd(name, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = FindOrAdd(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}

// Reading never creates a parameter. A name not yet set gives 0 without a warning when the
// controller has no list, because it may simply come later.
float Animator::GetFloat(std::string_view name) const {
    const Param* p = Find(name);
    if (p && p->type == AnimatorParameterType::Float) return p->f;
    if (p)
        Warn(name, "GetFloat: parameter '" + std::string(name) + "' is a " + TypeName(p->type));
    else if (controller_ && !controller_->parameters.empty())
        Warn(name, "Parameter '" + std::string(name) + "' does not exist.");
    return 0.0f;
}

// Also answers for triggers, which shows whether one is still waiting to be used.
bool Animator::GetBool(std::string_view name) const {
    const Param* p = Find(name);
    if (p && (p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger)) return p->b;
    if (p)
        Warn(name, "GetBool: parameter '" + std::string(name) + "' is a " + TypeName(p->type));
    else if (controller_ && !controller_->parameters.empty())
        Warn(name, "Parameter '" + std::string(name) + "' does not exist.");
    return false;
}

int Animator::GetInteger(std::string_view name) const {
    const Param* p = Find(name);
    if (p && p->type == AnimatorParameterType::Int) return p->i;
    if (p)
        Warn(name, "GetInteger: parameter '" + std::string(name) + "' is a " + TypeName(p->type));
    else if (controller_ && !controller_->parameters.empty())
        Warn(name, "Parameter '" + std::string(name) + "' does not exist.");
    return 0;
}

bool Animator::HasParameter(std::string_view name) const {
    return Find(name) != nullptr;
}

// The name is checked only against a controller that lists states; otherwise any name is accepted
// and recorded. A rejected name leaves the current state running.
void Animator::Play(std::string_view state, float normalizedTime) {
    if (controller_ && !controller_->states.empty() && !controller_->FindState(state)) {
        Warn(state, "Play: state '" + std::string(state) + "' could not be found");
        return;
    }
    Enter(state, 0.0f, false, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float duration) {
    if (controller_ && !controller_->states.empty() && !controller_->FindState(state)) {
        Warn(state, "CrossFade: state '" + std::string(state) + "' could not be found");
        return;
    }
    Enter(state, std::max(0.0f, duration), false, 0.0f);
}

// The one way into a state, shared by SetController, Play, CrossFade and RunTransitions, so name,
// index, definition and record stay in step. Entering the current state again restarts it and is
// recorded again.
void Animator::Enter(std::string_view state, float fade, bool byTransition, float normalizedTime) {
    current_ = std::string(state);
    currentIndex_ = StateIndex(state);
    currentDef_ = currentIndex_ >= 0 ? &controller_->states[static_cast<size_t>(currentIndex_)] : nullptr;
    const AnimatorStateDef* def = currentDef_;
    // The start is given as a share of the length: 0.5 of a 2 second state begins at 1 second. A
    // state without a definition has no length and begins at 0.
    stateTime_ = def ? normalizedTime * def->length : 0.0f;
    fadeLeft_ = fade;
    enteredFrame_ = Time::frameCount;
    Remember(played_, AnimatorStateRecord{current_, Time::frameCount, Time::time, fade, byTransition});
}

// Not wrapped at 1: 5 seconds into a state of length 2 gives 2.5, so an exit time of 1 means one
// full pass.
float Animator::currentStateNormalizedTime() const {
    const AnimatorStateDef* def = currentDef_;
    if (!def || def->length <= 0.0f) return 0.0f;
    return stateTime_ / def->length;
}

bool Animator::WasPlayed(std::string_view state) const {
    return PlayCount(state) > 0;
}

// Counts what the record still holds. Remember drops old entries, so this is not a total over a
// long run.
int Animator::PlayCount(std::string_view state) const {
    return static_cast<int>(std::count_if(played_.begin(), played_.end(), [&](auto& r) { return r.state == state; }));
}

bool Animator::ConditionHolds(const AnimatorCondition& c, const Param* resolved) const {
    const Param* p = resolved ? resolved : Find(c.parameter);
    // A missing parameter fails the condition in every mode, IfNot included.
    if (!p) return false;
    // Ints are compared as floats, so one set of comparisons serves both number types; If and
    // IfNot read the flag instead.
    float v = p->type == AnimatorParameterType::Float ? p->f : static_cast<float>(p->i);
    switch (c.mode) {
        case AnimatorConditionMode::If:
            return p->b;
        case AnimatorConditionMode::IfNot:
            return !p->b;
        case AnimatorConditionMode::Greater:
            return v > c.threshold;
        case AnimatorConditionMode::Less:
            return v < c.threshold;
        case AnimatorConditionMode::Equals:
            return v == c.threshold;
        case AnimatorConditionMode::NotEqual:
            return v != c.threshold;
    }
    return false;
}

void Animator::RunTransitions() {
    // Two names of listed states are equal exactly when their indices are; any other name is
    // compared as text.
    auto same = [this](int index, const std::string& name) {
        return index >= 0 && currentIndex_ >= 0 ? index == currentIndex_ : name == current_;
    };
    const auto& transitions = controller_->transitions;
    for (size_t ti = 0; ti < transitions.size(); ++ti) {
        const AnimatorTransition& t = transitions[ti];
        const ResolvedTransition& r = resolved_[ti];
        // A transition from any state is held back while its target is already current; otherwise
        // a condition that stays true would restart that state every frame.
        bool fromHere = t.from.empty() ? !same(r.to, t.to) : same(r.from, t.from);
        if (!fromHere) continue;
        // A transition with neither conditions nor exit time would fire at once, every frame.
        if (t.conditions.empty() && !t.hasExitTime) continue;
        // Exit time and conditions must both be met. Triggers are left raised here, so one set
        // early waits for the exit time.
        if (t.hasExitTime && currentStateNormalizedTime() < t.exitTime) continue;
        bool all = true;
        for (size_t ci = 0; ci < t.conditions.size() && all; ++ci) {
            const int index = conditionParams_[r.firstCondition + ci];
            all = ConditionHolds(t.conditions[ci], index >= 0 ? &params_[static_cast<size_t>(index)] : nullptr);
        }
        if (!all) continue;
        // Triggers are lowered only once all conditions hold. Doing it during the test would lose
        // a trigger whenever another condition of the same transition failed.
        for (size_t ci = 0; ci < t.conditions.size(); ++ci) {
            const int index = conditionParams_[r.firstCondition + ci];
            if (index >= 0) {
                Param& p = params_[static_cast<size_t>(index)];
                if (p.type == AnimatorParameterType::Trigger) p.b = false;
                continue;
            }
            // Parameters without a fixed place are found by name, as in the test above.
            for (auto& p : params_)
                if (p.name == t.conditions[ci].parameter && p.type == AnimatorParameterType::Trigger) p.b = false;
        }
        // The first match wins, so the order of the controller's list is the priority. The
        // triggers of later transitions stay raised for the next frame.
        Enter(t.to, t.duration, true, 0.0f);
        return;  // one transition per frame
    }
}

void Animator::Update() {
    // A state entered during this frame starts counting on the next one.
    if (enteredFrame_ != Time::frameCount) {
        const AnimatorStateDef* def = currentDef_;
        // Both speeds multiply: a step of 0.02 s with animator speed 2 and state speed 1.5 adds
        // 0.06 s. The fade follows the animator's speed only and loses 0.04 s.
        stateTime_ += Time::deltaTime * speed * (def ? def->speed : 1.0f);
        fadeLeft_ = std::max(0.0f, fadeLeft_ - Time::deltaTime * speed);
    }
    // Runs in the entering frame too, so a state whose conditions already hold can be left before
    // it has counted any time.
    if (controller_ && !current_.empty()) RunTransitions();
}

// ---- Animation (clip player) ----

void Animation::AddClip(std::string name, float length, bool loop, std::vector<AnimationClip::Turn> turns) {
    // A clip of the same name is replaced in place. That keeps the indices of the others, and
    // playing_ is such an index.
    for (auto& c : clips_)
        if (c.name == name) {
            c.length = length;
            c.loop = loop;
            c.turns = std::move(turns);
            return;
        }
    clips_.push_back({std::move(name), length, loop, std::move(turns)});
}

namespace {
// The descendant at a path of child names joined by "/", or null.
Transform* Descendant(Transform& from, std::string_view path) {
    // "Arm L/Hand" is walked in two steps, first "Arm L", then "Hand" below it. An empty path
    // gives the starting transform itself, and the first name not found ends the walk with null.
    Transform* t = &from;
    while (t && !path.empty()) {
        const size_t slash = path.find('/');
        t = t->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return t;
}
}  // namespace

bool Animation::HasClip(std::string_view name) const {
    return GetClip(name) != nullptr;
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
    for (auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

bool Animation::Play() {
    if (clip.empty()) return false;
    return Play(clip);
}

bool Animation::Play(std::string_view name) {
    // On an inactive object nothing starts and nothing is warned about; the caller learns it from
    // the result.
    if (!gameObject().activeInHierarchy()) return false;
    for (size_t i = 0; i < clips_.size(); ++i) {
        if (clips_[i].name != name) continue;
        playing_ = static_cast<int>(i);
        // Playing the running clip again restarts it from the beginning.
        startedAt_ = ScaledNow();
        turning_.clear();
        for (const AnimationClip::Turn& turn : clips_[i].turns) {
            Transform* part = Descendant(transform(), turn.path);
            if (!part) {
                Debug::LogWarning("The clip " + clips_[i].name + " of '" + this->name() + "' turns no part at \"" +
                                  turn.path + "\"");
                continue;
            }
            // The starting rotation is taken now, so the turn begins from wherever the part
            // stands, even halfway through an earlier clip. A part that wasn't found is left out,
            // and the others still turn.
            turning_.push_back({Ref<Transform>(part), part->localRotation(), Quaternion::Euler(turn.localEuler)});
        }
        Remember(played_, PlayRecord{clips_[i].name, Time::frameCount});
        return true;
    }
    Debug::LogWarning("The animation state " + std::string(name) +
                      " could not be played because it couldn't be found! (on '" + this->name() + "')");
    return false;
}

// The parts keep the pose they have reached; Update does nothing while playing_ is negative.
void Animation::Stop() {
    playing_ = -1;
}

void Animation::Stop(std::string_view name) {
    if (playing_ >= 0 && clips_[static_cast<size_t>(playing_)].name == name) playing_ = -1;
}

// playing_ keeps its index after a clip has run out, so a non-negative value alone does not mean
// that something plays. The tiny addition lets a clip count as over when rounding leaves the
// elapsed time just short of its length.
bool Animation::isPlaying() const {
    if (playing_ < 0) return false;
    const AnimationClip& c = clips_[static_cast<size_t>(playing_)];
    return c.loop || ScaledNow() - startedAt_ + 1e-9 < c.length;
}

bool Animation::IsPlaying(std::string_view name) const {
    return isPlaying() && clips_[static_cast<size_t>(playing_)].name == name;
}

std::string Animation::playingClip() const {
    return isPlaying() ? clips_[static_cast<size_t>(playing_)].name : std::string();
}

float Animation::clipTime() const {
    if (!isPlaying()) return 0.0f;
    const AnimationClip& c = clips_[static_cast<size_t>(playing_)];
    double t = ScaledNow() - startedAt_;
    // A looping clip wraps: 5 seconds into a length of 2 gives 1. The length test keeps a zero
    // divisor away from fmod.
    if (c.loop && c.length > 0) t = std::fmod(t, static_cast<double>(c.length));
    return static_cast<float>(t);
}

// Every enabling starts the clip afresh, since OnDisable forgets the one that was playing.
void Animation::OnEnable() {
    if (playAutomatically && !clip.empty()) Play(clip);
}

void Animation::OnDisable() {
    playing_ = -1;
    turning_.clear();
}

void Animation::Update() {
    if (turning_.empty() || playing_ < 0) return;
    const AnimationClip& c = clips_[static_cast<size_t>(playing_)];
    // The share of the turn already done: 0.5 s into a length of 2 gives 0.25. Clamping lets the
    // first frame past the end land exactly on the target, and a clip without length goes there at
    // once instead of dividing by zero.
    const float t = c.length > 0 ? Mathf::Clamp01(static_cast<float>(ScaledNow() - startedAt_) / c.length) : 1.0f;
    // A part may have been destroyed since Play; its reference then gives null and the part is
    // passed over.
    for (const Turning& turn : turning_)
        if (Transform* part = turn.part.get()) part->SetLocalRotation(Quaternion::Slerp(turn.from, turn.to, t));
    // At the end the parts stay where the clip left them.
    if (t >= 1.0f) turning_.clear();
}

}  // namespace engine
