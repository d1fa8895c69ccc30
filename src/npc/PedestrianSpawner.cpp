#include "npc/PedestrianSpawner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "npc/PedestrianWalker.h"
#include "platform/log.h"
#include "platform/rendering.h"
#include "platform/time.h"

using namespace engine;

// size is the full edge length, so each axis reaches half of it either way, and a point exactly on
// a face counts as inside: with size 1 around x = 0, x = 0.5 is in and 0.51 is out.
bool PedestrianVolume::Contains(Vector3 p) const {
    const Vector3 d = p - center;
    return std::fabs(d.x) <= size.x * 0.5f && std::fabs(d.y) <= size.y * 0.5f && std::fabs(d.z) <= size.z * 0.5f;
}

namespace {
// Walkers nearer than this across the walk pass each other; those in one line keep this far apart.
constexpr float kShoulders = 0.55f;
constexpr float kSpacing = 0.9f;
// How many places along the walks a walker of the starting crowd is offered before it stays home.
constexpr int kPlacesTried = 8;

// Waypoints that are gone are skipped, so a chain starts at the first one left; null means that
// none is.
Transform* First(const std::vector<Ref<Transform>>& chain) {
    for (auto& t : chain)
        if (t) return t.get();
    return nullptr;
}
Transform* Last(const std::vector<Ref<Transform>>& chain) {
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (*it) return it->get();
    return nullptr;
}
}  // namespace

// An empty or reversed range gives `from` without drawing, because the distribution needs its
// lower bound not to exceed its upper one.
float PedestrianSpawner::Uniform(float from, float to) {
    if (!(to > from)) return from;
    return std::uniform_real_distribution<float>(from, to)(random_);
}

// Adds up straight legs in world space, joining the neighbours of a waypoint that is gone. With
// fewer than two waypoints left the length is 0.
float PedestrianSpawner::Length(size_t chain) const {
    float length = 0.0f;
    Transform* before = nullptr;
    for (auto& t : chains[chain]) {
        if (!t) continue;
        if (before) length += Vector3::Distance(before->position(), t->position());
        before = t.get();
    }
    return length;
}

std::vector<size_t> PedestrianSpawner::SpawnChains() const {
    std::vector<size_t> out;
    for (size_t i = 0; i < chains.size(); ++i) {
        Transform* first = First(chains[i]);
        if (!first) continue;
        const Vector3 p = first->position();
        if (std::any_of(spawnVolumes.begin(), spawnVolumes.end(),
                        [&](const PedestrianVolume& v) { return v.Contains(p); }))
            out.push_back(i);
    }
    return out;
}

int PedestrianSpawner::count() const {
    int n = 0;
    for (auto& w : walkers_)
        if (w.object && w.object->activeSelf()) ++n;
    return n;
}

std::vector<GameObject*> PedestrianSpawner::walking() const {
    std::vector<GameObject*> out;
    for (auto& w : walkers_)
        if (w.object && w.object->activeSelf()) out.push_back(w.object.get());
    return out;
}

bool PedestrianSpawner::SendOut(size_t chain, float along) {
    const float half = std::max(0.0f, laneWidth) * 0.5f;
    const float side = Uniform(-half, half);
    // Nobody in its line at that place now.
    for (const Walker& w : walkers_)
        if (w.object && w.object->activeSelf() && w.walk && w.chain == chain &&
            std::fabs(w.walk->across() - side) < kShoulders && std::fabs(w.walk->travelled() - along) < kSpacing)
            return false;

    Walker* walker = nullptr;
    for (auto& w : walkers_)
        if (w.object && w.walk && !w.object->activeSelf()) {
            walker = &w;
            break;
        }
    if (!walker) {
        GameObject& made = Instantiate(walkerTemplate, &transform());
        made.name = "Pedestrian " + std::to_string(walkers_.size() + 1);
        auto* walk = made.GetComponent<PedestrianWalker>();
        if (!walk) walk = &made.AddComponent<PedestrianWalker>();
        walkers_.push_back({&made, walk, chain});
        walker = &walkers_.back();
    }
    walker->chain = chain;
    walker->object->SetActive(true);
    walker->walk->KeepClearOf(keepClearOf, keepClearRadius + bodyRadius);
    walker->walk->Begin(chains[chain], Uniform(std::min(minSpeed, maxSpeed), std::max(minSpeed, maxSpeed)), side,
                        along);
    if (!clothes.empty())
        if (Transform* body = walker->object->transform().Find("Body"))
            if (auto* look = body->gameObject().GetComponent<MeshRenderer>())
                look->material().SetColor(
                    clothes[std::uniform_int_distribution<size_t>(0, clothes.size() - 1)(random_)]);
    return true;
}

void PedestrianSpawner::KeepApart() {
    // Those walking, each walk's front first: a walker's leader has had its pace set before it.
    line_.clear();
    for (const Walker& w : walkers_)
        if (PedestrianWalker* walk = w.walk.get(); walk && w.object && w.object->activeSelf() && !walk->arrived())
            line_.push_back({walk, w.chain, walk->travelled()});
    std::sort(line_.begin(), line_.end(), [](const InLine& a, const InLine& b) {
        return a.chain != b.chain ? a.chain < b.chain : a.travelled > b.travelled;
    });
    for (size_t i = 0; i < line_.size(); ++i) {
        PedestrianWalker& walk = *line_[i].walk;
        // The nearest one ahead in its line; closer than the spacing, the walker falls back to its
        // pace, and further below it the nearer it is.
        float pace = walk.speed();
        for (size_t j = i; j-- > 0;) {
            if (line_[j].chain != line_[i].chain) break;
            const float gap = line_[j].travelled - line_[i].travelled;
            if (gap >= kSpacing) break;
            if (std::fabs(line_[j].walk->across() - walk.across()) >= kShoulders) continue;
            pace = std::min(pace, line_[j].walk->pace() * gap / kSpacing);
            break;
        }
        walk.SetPace(pace);
    }
}

void PedestrianSpawner::Start() {
    random_.seed(seed);
    started_ = true;
    spawnChains_ = SpawnChains();
    if (!walkerTemplate) {
        Debug::LogWarning("PedestrianSpawner on '" + name() + "' has no walker template; no pedestrians walk");
        spawnChains_.clear();
        return;
    }
    for (size_t i = 0; i < chains.size(); ++i) {
        // A chain listed in spawnChains_ has at least one waypoint, so Last finds one in the
        // branch below.
        if (std::find(spawnChains_.begin(), spawnChains_.end(), i) == spawnChains_.end())
            Debug::LogWarning("PedestrianSpawner on '" + name() + "': walk " + std::to_string(i + 1) +
                              " does not start inside a spawn volume; nobody walks it");
        else if (Transform* last = Last(chains[i]);
                 !std::any_of(spawnVolumes.begin(), spawnVolumes.end(),
                              [&](const PedestrianVolume& v) { return v.Contains(last->position()); }))
            Debug::LogWarning("PedestrianSpawner on '" + name() + "': walk " + std::to_string(i + 1) +
                              " ends outside the spawn volumes; its walkers vanish in the street");
    }
    if (spawnChains_.empty()) {
        if (!chains.empty()) Debug::LogWarning("PedestrianSpawner on '" + name() + "' has no walk to send anyone on");
        return;
    }
    // The street is already busy when the day starts: walkers spread along the walks.
    const int first = std::min(startWalkers, maxWalkers);
    // A walker refused at every place tried is dropped, so the starting crowd can be smaller than
    // `first`.
    for (int i = 0; i < first; ++i)
        for (int attempt = 0; attempt < kPlacesTried; ++attempt) {
            size_t chain = spawnChains_[std::uniform_int_distribution<size_t>(0, spawnChains_.size() - 1)(random_)];
            if (SendOut(chain, Uniform(0.0f, Length(chain)))) break;
        }
    untilNext_ = spawnInterval;
}

void PedestrianSpawner::Update() {
    if (!started_) return;
    // Walkers destroyed from outside are forgotten; those that reached the far end leave the street.
    std::erase_if(walkers_, [](const Walker& w) { return !w.object; });
    // Done before KeepApart and the count below, so an arrived walker neither holds up others nor
    // takes up a place.
    for (auto& w : walkers_)
        if (GameObject* go = w.object.get(); go && go->activeSelf())
            if (!w.walk || w.walk->arrived()) go->SetActive(false);
    KeepApart();
    if (spawnChains_.empty()) return;
    untilNext_ -= Time::deltaTime;
    if (untilNext_ > 0.0f) return;
    // Adding the interval keeps the overshoot: at 1.2 seconds, a timer at -0.05 goes to 1.15.
    // After a long frame, -2.9 would only reach -1.7, so the next line starts a full interval. The
    // 0.05 floor keeps a zero or negative interval from sending someone every frame.
    untilNext_ += std::max(spawnInterval, 0.05f);
    // After a long frame, one walker and not a burst of them.
    if (untilNext_ <= 0.0f) untilNext_ = std::max(spawnInterval, 0.05f);
    // The timer is already set again here, so a full street or a refused SendOut waits for the
    // next interval.
    if (count() >= maxWalkers) return;
    SendOut(spawnChains_[std::uniform_int_distribution<size_t>(0, spawnChains_.size() - 1)(random_)], 0.0f);
}
