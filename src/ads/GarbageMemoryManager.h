#pragma once
// Paces garbage collection by hand: the collector is switched off when this starts, and each
// frame looks at the heap in use. Past the high-water mark a young-generation collection runs;
// otherwise, once 8 MiB more than the last low point are in use, one incremental step runs.

#include <cstdint>

#include "platform/object.h"

class GarbageMemoryManager : public engine::Component {
public:
    static constexpr int64_t kCollectAfterAllocating = 8388608;  // 8 MiB
    static constexpr int64_t kHighWater = 134217728;             // 128 MiB
    int64_t lastFrameMemory = 0;
    int64_t nextCollectAt = 0;

    void Start() override;
    void Update() override;
    // One frame's decision for `mem` bytes in use.
    void Pace(int64_t mem);
};
