// The store scene: the cost of a frame at rest, with every shelf full, and of the hands'
// targeting; the time from launch to the first frame; opening the store computer and a frame
// with orders on their way.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "StoreBench.h"
#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "engine/EngineLog.h"
#include "engine/World.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "npc/NpcCustomer.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "player/PlayerInteract.h"
#include "store/ProductsBuying.h"
#include "world/InteractableObjects.h"

namespace {

using namespace engine;

std::string FreshDataDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "cornershop-bench-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    return made ? made : tmpl;
}

// A fresh data folder, removed when the benchmark ends however it ends.
struct ScratchDataDir {
    std::string path = FreshDataDir();
    ~ScratchDataDir() { std::filesystem::remove_all(path); }
};

// Normal play (past the tutorial), store closed, nobody about: the scene's floor cost.
void BM_GamePlayFrameAtRest(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    std::string dir = FreshDataDir();
    {
        auto started = bench_store::StartStore(dir);
        World& world = *started;
        world.Run(3.0f);
        for (auto _ : state) world.Frame(1.0f / 60.0f);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GamePlayFrameAtRest)->Unit(benchmark::kMicrosecond);

// Turns the player so the centre of the view rests on the object, from 1.4 m away.
void Aim(GameObject& target) {
    GameObject* player = FindWithTag(tags::kPlayer);
    if (!player) return;
    Vector3 at = target.transform().position();
    if (auto* c = target.GetComponentInChildren<Collider>()) at = c->bounds().center;
    Vector3 body = player->transform().position();
    Vector3 dir = Vector3{at.x - body.x, 0, at.z - body.z}.normalized();
    Vector3 stand{at.x - dir.x * 1.4f, body.y, at.z - dir.z * 1.4f};
    player->transform().SetPosition(stand);
    if (auto* rb = player->GetComponent<Rigidbody>()) rb->MovePosition(stand);
    player->transform().SetEulerAngles({0, std::atan2(dir.x, dir.z) * Mathf::Rad2Deg, 0});
    if (auto* camera = player->GetComponentInChildren<Camera>()) {
        float drop = camera->transform().position().y - at.y;
        camera->transform().SetLocalEulerAngles({std::atan2(drop, 1.4f) * Mathf::Rad2Deg, 0, 0});
    }
}

// The hands' work in one frame (the targeting ray and the rules that show and hide the HUD's
// action buttons), with the player aiming at a rack level while carrying an open, full box.
void BM_TargetingAndButtonRules(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    ScratchDataDir scratch;
    const std::string& dir = scratch.path;
    std::ofstream(std::filesystem::path(dir) / "gamedata.json")
        << R"({"instantiatedObjects": [{"prefabName": "BBQ Pringles1", "position": {"x": 0, "y": 0, "z": 0},)"
           R"( "rotation": {"x": 0, "y": 0, "z": 0, "w": 1}, "quantity": 9}]})";
    {
        auto started = bench_store::StartStore(dir);
        World& world = *started;
        world.Run(3.0f);
        PlayerInteract* hands = PlayerInteract::instance.get();
        GameObject* box = FindByName("Box(Clone)");
        GameObject* rack = FindByName("Shelf 1");
        if (!hands || !box || !rack) {
            state.SkipWithError("the store has no hands, saved box or rack");
            return;
        }
        Aim(*box);
        world.Run(0.2f);
        hands->PickUpObject();
        world.Run(0.5f);
        hands->OpenBox();
        Aim(*rack);
        world.Run(0.5f);
        if (hands->newtarget.get() != rack || !hands->pickedObject) {
            state.SkipWithError("the player does not carry the box to the rack");
            return;
        }
        for (auto _ : state) hands->Update();
    }
}
BENCHMARK(BM_TargetingAndButtonRules)->Unit(benchmark::kMicrosecond);

// As the frame at rest, with every shelf level of the store full: the stored shelf keys of
// every level are written (a rack's levels with a rack product, a fridge's with a fridge one)
// and the store is started again, so the shelves restore their products.
void BM_GamePlayFrameShelvesFull(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    ScratchDataDir scratch;
    const std::string& dir = scratch.path;
    {
        auto started = bench_store::StartStore(dir);
        World& world = *started;
        world.Run(0.1f);
        bench_store::StoreEveryShelfFull();
    }
    {
        auto started = bench_store::StartStore(dir, /*normalPlay=*/false);
        World& world = *started;
        world.Run(4.0f);
        int products = 0, slots = 0;
        for (InteractableObjects* shelf : FindObjectsOfType<InteractableObjects>())
            if (shelf->type == enums::Type::Shelf) {
                products += static_cast<int>(shelf->productPlacedShelf.size());
                slots += static_cast<int>(shelf->productsPlaceHolderShelf.size());
            }
        if (products == 0 || products != slots) {
            state.SkipWithError("the shelves did not restore full");
            return;
        }
        state.counters["products"] = products;
        state.counters["meshes"] = static_cast<double>(FindObjectsOfType<MeshRenderer>().size());
        for (auto _ : state) world.Frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_GamePlayFrameShelvesFull)->Unit(benchmark::kMicrosecond);

// From a new world (the game's launch) to the end of the store scene's first frame.
void BM_GamePlayStartup(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    std::string dir = FreshDataDir();
    {
        WorldOptions o;
        o.dataDir = dir;
        World warm(o);
        Settings::SetInt("tutsDone", 1);
    }
    for (auto _ : state) {
        WorldOptions o;
        o.dataDir = dir;
        auto world = std::make_unique<World>(o);
        content::RegisterScenes();
        SceneManager::LoadScene(content::kGamePlayScene);
        world->Frame(1.0f / 60.0f);
        // Tearing the world down is not part of a launch.
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GamePlayStartup)->Unit(benchmark::kMillisecond)->Iterations(10);

// Opening the store computer as the player's interaction does: the panel shown, its licences
// applied to the orderable items of every page and its first page chosen. Closing it again is
// not timed.
void BM_OpenComputerPanel(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    ScratchDataDir scratch;
    auto started = bench_store::StartStore(scratch.path);
    World& world = *started;
    world.Run(1.0f);
    PlayerInteract* hands = PlayerInteract::instance.get();
    GameManager* gm = GameManager::instance.get();
    if (!hands || !gm || !hands->storePanel) {
        state.SkipWithError("the store has no computer panel");
        return;
    }
    for (auto _ : state) {
        hands->OpenPurchasingPanel();
        state.PauseTiming();
        gm->CloseOrderingPanel();
        state.ResumeTiming();
    }
    hands->OpenPurchasingPanel();
    state.counters["items"] =
        static_cast<double>(hands->storePanel->GetComponentsInChildren<ProductsBuying>(true).size());
}
BENCHMARK(BM_OpenComputerPanel)->Unit(benchmark::kMicrosecond);

// One store frame with 20 orders on their way: 20 waiting widgets on the strip (the first one
// counting down) and the delivery routine waiting. 1,200 frames stay inside the first wait.
void BM_FrameWith20WaitingWidgets(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    ScratchDataDir scratch;
    auto started = bench_store::StartStore(scratch.path);
    World& world = *started;
    world.Run(1.0f);
    GameManager* gm = GameManager::instance.get();
    Prefab chips = Templates::Find("BBQ Pringles1");
    if (!gm || !chips || !gm->rectWaitingProduct) {
        state.SkipWithError("the store has no waiting strip or no chips");
        return;
    }
    for (int i = 0; i < 20; ++i) {
        gm->GenerateBuyingProductQuiry(chips, 2);
        gm->productsRef.push_back(chips);
    }
    gm->CallingHelper();
    world.Frame(1.0f / 60.0f);
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    state.counters["widgets"] = gm->rectWaitingProduct->childCount();
}
BENCHMARK(BM_FrameWith20WaitingWidgets)->Unit(benchmark::kMicrosecond)->Iterations(1200);

// One store frame with the whole customer pool out: every shelf full, the store open, 40 s of play
// so that the 12 customers walk, stand at the racks, take products and queue. 1,200 frames (20 s
// of play) keep them at it.
void BM_GamePlayFrameWithCustomers(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    ScratchDataDir scratch;
    {
        auto started = bench_store::StartStore(scratch.path);
        World& world = *started;
        world.Run(0.1f);
        bench_store::StoreEveryShelfFull();
    }
    auto started = bench_store::StartStore(scratch.path, /*normalPlay=*/false);
    World& world = *started;
    world.Run(2.0f);
    GameManager* gm = GameManager::instance.get();
    if (!gm) {
        state.SkipWithError("the store has no game controller");
        return;
    }
    gm->storeState = enums::StoreState::open;
    world.Run(40.0f);
    if (gm->customers.size() < 10) {
        state.SkipWithError("the customers did not come");
        return;
    }
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    state.counters["customers"] = static_cast<double>(gm->customers.size());
}
BENCHMARK(BM_GamePlayFrameWithCustomers)->Unit(benchmark::kMicrosecond)->Iterations(1200);

// One store frame at the checkout: the player docked at the counter, six customers queued, the
// first one on its spot with three products laid out on the counter waiting to be tapped.
void BM_FrameCounterServing(benchmark::State& state) {
    SetConsoleLogLevel(ConsoleLogLevel::Off);
    ScratchDataDir scratch;
    auto started = bench_store::StartStore(scratch.path);
    World& world = *started;
    world.Run(1.0f);
    GameManager* gm = GameManager::instance.get();
    PlayerInteract* hands = PlayerInteract::instance.get();
    Prefab chips = Templates::Find("BBQ Pringles1");
    InteractableObjects* desk = gm ? gm->cashierInteractableScript.get() : nullptr;
    if (!desk || !hands || !chips) {
        state.SkipWithError("the store has no counter, no player or no chips");
        return;
    }
    hands->newtarget = &desk->gameObject();
    hands->InteractDesk();
    std::vector<NpcCustomer*> queued;
    for (int i = 0; i < 6; ++i) {
        auto& c = GameObject::Create("Queued " + std::to_string(i)).AddComponent<NpcCustomer>();
        c.customerState = enums::CustomerState::CheckOut;
        c._money = 5;
        desk->AddCustomerToCashier(&c.gameObject());
        queued.push_back(&c);
    }
    desk->UpdateCustomerPosition();
    queued[0]->transform().SetPosition(queued[0]->target);
    for (int i = 0; i < 3; ++i) queued[0]->boughtProducts.emplace_back(&Instantiate(chips));
    world.Run(1.0f);
    if (desk->targetCustomer.get() != &queued[0]->gameObject() || !hands->deskOccupied) {
        state.SkipWithError("the counter is not serving");
        return;
    }
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    state.counters["queued"] = static_cast<double>(desk->customersDesk.size());
}
BENCHMARK(BM_FrameCounterServing)->Unit(benchmark::kMicrosecond);

}  // namespace
