// Reading data/furniture.json: units whose counts or size would build an absurd scene are
// skipped with a line naming the unit, the rest of the file still loads.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content/Furniture.h"
#include "platform/log.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

TEST(FurnitureLoadTest, AUnitWithHugeCountsOrANonPositiveSizeIsSkippedAndLogged) {
    struct Case {
        const char* name;
        const char* members;
        const char* message;
    };
    const Case cases[] = {
        // columns × rows overflowed an int and passed the 9-slot check.
        {"Overflow", R"("columns": 1073741824, "rows": 4)", "more than 16 of either"},
        {"Wide", R"("columns": 3, "rows": 100000)", "more than 16 of either"},
        {"Tall", R"("levels": 2000000, "size": [1.6, 1e9, 0.5])", "levels, more than 16"},
        {"Flat", R"("size": [1.6, 1.8, 0])", "needs a size of three positive numbers"},
        {"Inside Out", R"("size": [-1.6, 1.8, 0.5])", "needs a size of three positive numbers"},
        {"Huge", R"("size": [21474836481.6, 1.8, 0.5])", "is larger than 20 m on a side"},
    };
    testing_support::TempDir dir;
    const std::string good = R"({"name": "Good Rack", "size": [1.6, 1.8, 0.5], "levels": 3, "columns": 3, "rows": 3})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("furniture.json");
        std::ofstream(path, std::ios::trunc)
            << R"({"furniture": [)" << good << R"(, {"name": ")" << c.name << R"(", )" << c.members << "}]}";
        Debug::ClearRecorded();
        content::FurnitureCatalogue loaded = content::LoadFurniture(path);
        ASSERT_EQ(loaded.furniture.size(), 1u);
        EXPECT_EQ(loaded.furniture[0].name, "Good Rack");
        EXPECT_TRUE(Debug::LogContains(std::string("furniture[1]"))) << "names the unit";
        EXPECT_TRUE(Debug::LogContains(c.message)) << c.message;
    }
}

}  // namespace
