// data/furniture.json: the shelf units read, their templates (unit, ghost, free offer)
// registered and each built once.

#include <string>

#include "FuzzSupport.h"
#include "content/Furniture.h"
#include "engine/World.h"
#include "platform/object.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::Scratch() + "/" + content::kFurnitureFile;
    fuzz::WriteFile(path, fuzz::Text(data, size));
    {
        engine::World world;
        content::FurnitureCatalogue furniture = content::LoadFurniture(path);
        content::RegisterFurnitureTemplates(furniture);
        for (const content::FurnitureDef& def : furniture.furniture) {
            // The loader has to refuse such units itself: a count equal to the minimum passes, and
            // one below it is reported as a finding.
            if (def.slotsPerLevel() < content::kMinSlotsPerLevel)
                fuzz::Fail("a unit with fewer than 9 slots a level was read: " + def.name);
            // Each unit is checked under three names, so 2 units mean 6 lookups and 6 instances.
            // The braced list keeps its temporary strings alive until the loop ends.
            for (const std::string& name :
                 {def.name, def.name + content::kGhostSuffix, def.name + content::kOfferSuffix}) {
                engine::Prefab prefab = engine::Templates::Find(name);
                if (!prefab) fuzz::Fail("a unit read has no template: " + name);
                engine::Instantiate(prefab);
            }
        }
        world.Frame(1.0f / 60.0f);
    }
    // Runs after the block, so lines logged while the world is destroyed are cleared too.
    fuzz::EndInput();
    return 0;
}
