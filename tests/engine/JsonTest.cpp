#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/math.h"

namespace fs = std::filesystem;
using engine::Quaternion;
using engine::Vector3;
namespace Json = engine::Json;
namespace Files = engine::Files;
namespace Debug = engine::Debug;

namespace shop {

struct Crate {
    std::string prefabName;
    Vector3 position;
    Quaternion rotation;
    int quantity = 0;
    bool operator==(const Crate&) const = default;
};
// Lists the members that go into the text, so a new member has to be added here as well as in the
// struct.
STORE_JSON_RECORD(Crate, prefabName, position, rotation, quantity)

struct Shop {
    std::string name;
    int day = 0;
    float cash = 0.0f;
    Vector3 door;
    Quaternion facing;
    std::vector<Crate> crates;
    // Compares cash by value, where -0.0 equals 0.0 and NaN differs from itself. Tests that need
    // the exact float compare Bits instead.
    bool operator==(const Shop&) const = default;
};
STORE_JSON_RECORD(Shop, name, day, cash, door, facing, crates)

struct Pose {
    Vector3 position;
    Quaternion rotation;
    bool operator==(const Pose&) const = default;
};
STORE_JSON_RECORD(Pose, position, rotation)

// A pose that is absent until first saved.
struct PoseFile {
    // Without a value the member is left out of the text altogether.
    std::optional<Pose> instantiatedObject;
};
STORE_JSON_RECORD(PoseFile, instantiatedObject)

struct Numbers {
    // One float as a direct member and a list for many, so both ways of reading a float are
    // covered.
    float f = 0.0f;
    std::vector<float> list;
};
STORE_JSON_RECORD(Numbers, f, list)

}  // namespace shop

namespace {

using shop::Crate;
using shop::Shop;

// Picks values that are easy to get wrong: quotes that need escaping, a two-byte UTF-8 letter, a
// negative zero, and 1e-38, which is below the smallest normal float.
Shop SampleShop() {
    Shop s;
    s.name = "Corner \"Shop\" \xc3\xa9";
    s.day = 3;
    s.cash = 1234.56f;
    s.door = {1.5f, 0.0f, -2.25f};
    s.facing = {0.0f, 0.70710677f, 0.0f, 0.70710677f};
    s.crates = {{"Milk", {0.1f, 1.0f, 13.5f}, Quaternion::identity(), 9},
                {"Shelf Small", {-3.0f, 1e-38f, 100.0f}, {0.0f, 1.0f, -0.0f, 0.0f}, 0}};
    return s;
}

// A missing file is recorded as a failure, but the test goes on with an empty text.
std::string Golden(const std::string& name) {
    auto text = Files::ReadAllText(std::string(STORE_TEST_DATA_DIR) + "/json/" + name);
    EXPECT_TRUE(text.has_value()) << name;
    std::string t = text.value_or("");
    if (!t.empty() && t.back() == '\n') t.pop_back();  // an editor's final newline is not part of it
    return t;
}

// Tells apart floats that compare equal, such as 0.0 and -0.0, which differ in the sign bit.
uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// Gives the tests that touch files a folder of their own; the tests on text alone do without it.
class JsonFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "json-test-XXXXXX").string();
        // The X characters are replaced in place, so the folder's name is known only after this
        // call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Debug::ClearRecorded();
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string& name) const { return (fs::path(dir) / name).string(); }
    // Returns full paths, ready to be read. rfind with position 0 can match only at the start, so
    // this is a test for the prefix.
    std::vector<std::string> KeptAside(const std::string& name) const {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir)) {
            std::string n = e.path().filename().string();
            if (n.rfind(name + ".damaged-", 0) == 0) found.push_back(e.path().string());
        }
        return found;
    }
    std::string dir;
};

// Goes from record to text, from text to record, and to text again, for a filled Shop and for one
// with only defaults.
TEST(JsonTest, RecordsAreWrittenAsTheGoldenText) {
    const std::pair<Shop, const char*> cases[] = {{SampleShop(), "shop.json"}, {Shop{}, "shop_new.json"}};
    for (const auto& [record, golden] : cases) {
        SCOPED_TRACE(golden);
        const std::string expected = Golden(golden);
        EXPECT_EQ(Json::ToText(record), expected);
        Shop back;
        // The default Shop has day 0, so without this a read that set nothing would still pass.
        back.day = -1;
        std::string error;
        ASSERT_TRUE(Json::FromText(expected, back, &error)) << error;
        EXPECT_EQ(back, record);
        EXPECT_EQ(Json::ToText(back), expected);
    }
}

// A float is written with as few digits as still lead back to the same float, so a third becomes
// 0.33333334. Whole numbers keep a .0, and values JSON cannot express become null.
TEST(JsonTest, FloatsAreWrittenInTheirShortestForm) {
    const std::pair<float, const char*> cases[] = {
        {0.1f, "0.1"},
        {13.5f, "13.5"},
        {100.0f, "100.0"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {0.99f, "0.99"},
        {1.0f / 3.0f, "0.33333334"},
        {1234.56f, "1234.56"},
        {16777216.0f, "16777216.0"},
        {1e-38f, "1e-38"},
        {3.4028235e38f, "3.4028235e+38"},
        {7.038531e-26f, "7.038531e-26"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const auto& [f, text] : cases) {
        EXPECT_EQ(Json::ToText(f), text);
        // A start value that no case expects, so a read that leaves the target untouched is
        // caught.
        float back = 42.0f;
        ASSERT_TRUE(Json::FromText(text, back)) << text;
        if (std::isfinite(f)) {
            EXPECT_EQ(Bits(back), Bits(f)) << text;
        } else {
            EXPECT_TRUE(std::isnan(back)) << text;  // JSON has no infinities: both come back as NaN
        }
    }
}

// Writes and reads one large list and compares the bits, which also catches a lost sign on zero.
TEST(JsonTest, EveryFloatReadsBackBitForBit) {
    // A spread of bit patterns over every exponent, signs and the subnormals.
    shop::Numbers n;
    // The step gives about 65,550 patterns, roughly 128 for each exponent. The counter has 64 bits
    // because a 32-bit one would wrap around and not reach the end.
    for (uint64_t b = 0; b < (uint64_t{1} << 32); b += 65521) {
        float f = std::bit_cast<float>(static_cast<uint32_t>(b));
        if (std::isfinite(f)) n.list.push_back(f);
    }
    n.f = std::bit_cast<float>(0x15ae43fdu);  // narrowing its double directly misses by one bit
    shop::Numbers back;
    ASSERT_TRUE(Json::FromText(Json::ToText(n), back));
    // Stops the test if the sizes differ, since the loop below uses one index for both lists.
    ASSERT_EQ(back.list.size(), n.list.size());
    EXPECT_EQ(Bits(back.f), Bits(n.f));
    for (size_t i = 0; i < n.list.size(); ++i) {
        ASSERT_EQ(Bits(back.list[i]), Bits(n.list[i])) << "element " << i << " = " << n.list[i];
    }
}

// Reading starts from a default record and sets only what the text holds, at each level: a door
// with only x becomes (1, 0, 0), and a facing with only y keeps the w of 1 from its default.
// Unknown members are skipped.
TEST(JsonTest, MembersMissingFromTheTextKeepTheirDefaults) {
    // Builds an expected record from the defaults plus one change, so each case names only what
    // differs.
    auto with = [](auto change) {
        Shop s;
        change(s);
        return s;
    };
    const std::pair<const char*, Shop> cases[] = {
        {"{}", Shop{}},
        {R"({"day":2})", with([](Shop& s) { s.day = 2; })},
        {R"({"unknown":[1,{"a":2}],"day":2})", with([](Shop& s) { s.day = 2; })},
        {R"({"door":{"x":1}})", with([](Shop& s) {
             s.door = {1, 0, 0};
         })},
        {R"({"facing":{"y":0.5}})", with([](Shop& s) {
             s.facing = {0, 0.5f, 0, 1};
         })},
        {R"({"cash":100})", with([](Shop& s) { s.cash = 100.0f; })},
        {R"({"name":"caf\u00e9 \"x\" \\ \n"})", with([](Shop& s) { s.name = "caf\xc3\xa9 \"x\" \\ \n"; })},
        {R"({"crates":[{"prefabName":"Milk"},{}]})", with([](Shop& s) {
             s.crates = {Crate{"Milk", {}, Quaternion::identity(), 0}, Crate{}};
         })},
        {" \t\n{ \"day\" : 4 }\n", with([](Shop& s) { s.day = 4; })},
    };
    for (const auto& [text, expected] : cases) {
        Shop back = SampleShop();  // what was there before does not leak into the result
        std::string error;
        ASSERT_TRUE(Json::FromText(text, back, &error)) << text << ": " << error;
        EXPECT_EQ(back, expected) << text;
    }
}

// The message gives the path to the wrong value, with dots between members and list positions
// counted from 0 in brackets, as in crates[1].quantity. The record must stay whole even when an
// earlier part of the text, such as crates[0], was fine.
TEST(JsonTest, WrongTextIsRejectedSayingWhereAndLeavesTheRecordAlone) {
    // The texts are string_views so that one may contain a NUL. In that case the first 9
    // characters are valid JSON by themselves, and a reader that stopped at the NUL would wrongly
    // accept them.
    const std::pair<std::string_view, const char*> cases[] = {
        {R"({"day":"3"})", "day: expected a whole number, found a string"},
        {R"({"day":3.5})", "day: expected a whole number, found a number"},
        {R"({"day":99999999999})", "day: the number 99999999999 is out of range"},
        {R"({"cash":"100"})", "cash: expected a number, found a string"},
        {R"({"cash":1e300})", "cash: the number 1e+300 is too large for a float"},
        {R"({"name":null})", "name: expected a string, found null"},
        {R"({"door":[1,2,3]})", "door: expected an object, found a list"},
        {R"({"door":{"z":true}})", "door.z: expected a number, found true or false"},
        {R"({"crates":{}})", "crates: expected a list, found an object"},
        {R"({"crates":[{},{"quantity":"9"}]})", "crates[1].quantity: expected a whole number, found a string"},
        {R"({"crates":[{"rotation":{"w":"1"}}]})", "crates[0].rotation.w: expected a number, found a string"},
        {"[]", "expected an object, found a list"},
        {"", "syntax error"},
        {R"({"day":3)", "syntax error"},
        {R"({"day":3} trailing)", "syntax error"},
        {"\x01\xff\xfe", "syntax error"},
        {std::string_view("{\"day\":3}\0garbage", 18), "a NUL byte at offset 9"},
    };
    for (const auto& [text, message] : cases) {
        Shop record = SampleShop();
        std::string error;
        EXPECT_FALSE(Json::FromText(text, record, &error)) << text;
        // Looks for a part of the message only, so more detail around it does not matter.
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
        EXPECT_EQ(record, SampleShop()) << text;
    }
}

TEST(JsonTest, ATextNestedDeeperThan512IsRefusedBeforeAnythingWalksIt) {
    auto nested = [](size_t lists) {
        return R"({"day":3,"note":"[[[{{{","extra":)" + std::string(lists, '[') + std::string(lists, ']') + "}";
    };
    // The record itself is one level: 511 lists inside it make 512, brackets in texts aside.
    Shop record;
    std::string error;
    ASSERT_TRUE(Json::FromText(nested(511), record, &error)) << error;
    EXPECT_EQ(record.day, 3);
    for (size_t lists : {512u, 100000u}) {
        Shop untouched = SampleShop();
        EXPECT_FALSE(Json::FromText(nested(lists), untouched, &error)) << lists;
        EXPECT_EQ(error, "nested deeper than 512") << lists;
        EXPECT_EQ(untouched, SampleShop());
    }
    EXPECT_EQ(Json::NestingDepth(nested(100000)), Json::kDeepestNesting + 1) << "counting stops past the limit";
}

TEST(JsonTest, AnOptionalRecordIsLeftOutUntilSet) {
    shop::PoseFile file;
    EXPECT_EQ(Json::ToText(file), "{}");
    file.instantiatedObject = shop::Pose{{1.0f, 0.5f, -2.0f}, {0.0f, 0.38268343f, 0.0f, 0.9238795f}};
    const std::string text = Json::ToText(file);
    EXPECT_EQ(text, R"({"instantiatedObject":{"position":{"x":1.0,"y":0.5,"z":-2.0},)"
                    R"("rotation":{"x":0.0,"y":0.38268343,"z":0.0,"w":0.9238795}}})");
    shop::PoseFile back;
    ASSERT_TRUE(Json::FromText(text, back));
    EXPECT_EQ(back.instantiatedObject, file.instantiatedObject);
    // At this point back holds a pose from the read above, so this shows that null clears it.
    ASSERT_TRUE(Json::FromText(R"({"instantiatedObject":null})", back));
    EXPECT_FALSE(back.instantiatedObject.has_value());
}

// Each of the two invalid bytes is replaced by U+FFFD, the bytes EF BF BD in UTF-8, and the text
// around them is kept.
TEST(JsonTest, TextThatIsNotUtf8IsWrittenWithoutFailing) {
    Crate c{"bad \xff\xfe name", {}, {}, 1};
    std::string text = Json::ToText(c);
    EXPECT_NE(text.find("\"prefabName\":\"bad \xef\xbf\xbd\xef\xbf\xbd name\""), std::string::npos) << text;
}

// The saved file must match the golden text exactly, with no newline at the end, because Golden
// strips that from its own file.
TEST_F(JsonFileTest, SavedFilesLoadBack) {
    const std::string path = Path("gamedata.json");
    ASSERT_TRUE(Json::SaveFile(path, SampleShop()));
    EXPECT_EQ(Files::ReadAllText(path), Golden("shop.json"));
    Shop back;
    EXPECT_EQ(Json::LoadFile(path, back), Json::LoadResult::Loaded);
    EXPECT_EQ(back, SampleShop());
    EXPECT_TRUE(Debug::Recorded().empty());
}

// Loading a missing file resets the record to its defaults, unlike FromText, which leaves the
// record alone when it fails. It creates no file and logs nothing, since a first start is no
// error.
TEST_F(JsonFileTest, AMissingFileLoadsAsANewRecord) {
    Shop back = SampleShop();
    EXPECT_EQ(Json::LoadFile(Path("gamedata.json"), back), Json::LoadResult::Missing);
    EXPECT_EQ(back, Shop{});
    EXPECT_FALSE(Files::Exists(Path("gamedata.json")));
    EXPECT_TRUE(Debug::Recorded().empty());
}

// A damaged file is moved away with its bytes unchanged, the record gets its defaults, and the
// original name becomes free for the next save.
TEST_F(JsonFileTest, ADamagedFileIsKeptAsideAndTheDefaultsAreUsed) {
    const std::string golden = Golden("shop.json");
    const std::pair<const char*, std::string> cases[] = {
        {"cut short", golden.substr(0, golden.size() / 2)}, {"empty", ""},         {"wrong type", R"({"day":"three"})"},
        {"binary", std::string("\0\x01\x02\xff", 4)},       {"a list", "[1,2,3]"},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        // Starts each case with an empty folder, so the single kept file found below must come
        // from this case.
        fs::remove_all(dir);
        fs::create_directory(dir);
        const std::string path = Path("gamedata.json");
        std::ofstream(path, std::ios::binary) << content;
        Debug::ClearRecorded();

        Shop back = SampleShop();
        EXPECT_EQ(Json::LoadFile(path, back), Json::LoadResult::Damaged);
        EXPECT_EQ(back, Shop{});
        EXPECT_FALSE(Files::Exists(path));
        auto aside = KeptAside("gamedata.json");
        // Must hold before aside[0] is used in the checks that follow.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Files::ReadAllText(aside[0]), content);  // nothing lost
        EXPECT_TRUE(Debug::LogContains(path + " could not be read ("));
        EXPECT_TRUE(Debug::LogContains("; kept aside as " + aside[0]));

        // The game goes on and saves afresh.
        ASSERT_TRUE(Json::SaveFile(path, back));
        EXPECT_EQ(Json::LoadFile(path, back), Json::LoadResult::Loaded);
    }
}

// Moving the folder away is what lets the save at the end succeed, because a file cannot be
// renamed over a folder.
TEST_F(JsonFileTest, AFolderInPlaceOfTheFileIsKeptAside) {
    const std::string path = Path("playerFile.json");
    fs::create_directory(path);
    Shop back = SampleShop();
    EXPECT_EQ(Json::LoadFile(path, back), Json::LoadResult::Damaged);
    EXPECT_EQ(back, Shop{});
    EXPECT_EQ(KeptAside("playerFile.json").size(), 1u);
    EXPECT_TRUE(Debug::LogContains("(it is a folder)"));
    EXPECT_TRUE(Json::SaveFile(path, back));
}

}  // namespace
