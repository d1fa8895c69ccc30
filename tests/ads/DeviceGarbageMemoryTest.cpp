// The hand-paced garbage collection: the collector goes off when the pacing starts; a young
// collection past the high-water mark, an incremental step once 8 MiB more than the last low
// point are in use.

#include <gtest/gtest.h>

#include "ads/GarbageMemoryManager.h"
#include "platform/device.h"
#include "platform/object.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;

constexpr int64_t kMiB = 1024 * 1024;

class DeviceGarbageMemoryTest : public testing_support::WorldTest {};

TEST_F(DeviceGarbageMemoryTest, TheCollectorGoesOffWhenThePacingStarts) {
    GameObject& go = GameObject::Create("Memory");
    go.AddComponent<GarbageMemoryManager>();
    EXPECT_TRUE(Device::garbageCollector().enabled);
    Frame();
    EXPECT_FALSE(Device::garbageCollector().enabled);
}

TEST_F(DeviceGarbageMemoryTest, EachFrameCollectsByTheHeapInUse) {
    GameObject& go = GameObject::Create("Memory");
    auto& pacing = go.AddComponent<GarbageMemoryManager>();
    pacing.SetEnabled(false);  // fed by hand below
    struct Step {
        int64_t mem;
        int steps, generations;  // collections so far
        int64_t nextCollectAt;
    } frames[] = {
        {100 * kMiB, 1, 0, 0},         // nothing freed yet: a step each frame
        {50 * kMiB, 1, 0, 58 * kMiB},  // freed: wait for 8 MiB more
        {57 * kMiB, 1, 0, 58 * kMiB},
        {58 * kMiB, 2, 0, 58 * kMiB},       // at the mark
        {128 * kMiB, 3, 0, 58 * kMiB},      // at the high water, not past it
        {128 * kMiB + 1, 3, 1, 58 * kMiB},  // past it: a young collection instead
        {20 * kMiB, 3, 1, 28 * kMiB},
    };
    const Device::GarbageCollectorRecord before = Device::garbageCollector();
    for (const Step& f : frames) {
        SCOPED_TRACE(f.mem);
        pacing.Pace(f.mem);
        EXPECT_EQ(Device::garbageCollector().incrementalSteps - before.incrementalSteps, f.steps);
        EXPECT_EQ(Device::garbageCollector().generationCollections - before.generationCollections, f.generations);
        EXPECT_EQ(pacing.nextCollectAt, f.nextCollectAt);
        EXPECT_EQ(pacing.lastFrameMemory, f.mem);
    }
}

}  // namespace
