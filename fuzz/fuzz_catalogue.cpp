// data/catalogue.json: the products read, their templates registered and each built once, and
// the product list the game controller and the HUD read.

#include <string>

#include "FuzzSupport.h"
#include "content/Catalogue.h"
#include "engine/World.h"
#include "platform/object.h"
#include "store/ProductLIst.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::Scratch() + "/" + content::kCatalogueFile;
    fuzz::WriteFile(path, fuzz::Text(data, size));
    {
        // The world lives only inside this block, so it is torn down before EndInput clears the
        // log and before the next input starts.
        engine::World world;
        content::Catalogue catalogue = content::LoadCatalogue(path);
        content::RegisterProductTemplates(catalogue);
        for (const content::ProductDef& def : catalogue.products) {
            // Looked up by name: products that share a name find the same entry, and each still
            // gets its own instance.
            engine::Prefab prefab = engine::Templates::Find(def.name);
            if (!prefab) fuzz::Fail("a product read has no template: " + def.name);
            engine::Instantiate(prefab);
        }
        auto list = content::BuildProductList(catalogue);
        // A null list is accepted. One that was built must match the products read in number, so 3
        // products with a list of 2 fail.
        if (list && list->products.size() != catalogue.products.size())
            fuzz::Fail("the product list lost products of the catalogue");
        world.Frame(1.0f / 60.0f);
    }
    fuzz::EndInput();
    return 0;
}
