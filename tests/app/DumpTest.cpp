// The state dump of stored settings the game did not write itself: whatever bytes they hold, the
// dump is written and is JSON.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Dump.h"
#include "platform/settings.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;

class DumpTest : public testing_support::WorldTest {
protected:
    // Parses with exceptions turned off, so a malformed dump comes back as a discarded value and
    // fails the caller's is_object() check instead of throwing.
    json WrittenDump() {
        std::string path = out.file("dump.json");
        EXPECT_TRUE(app::WriteDump(path));
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return json::parse(ss.str(), nullptr, false);
    }
    testing_support::TempDir out;
};

TEST_F(DumpTest, StoredTextsAndKeysThatAreNotUtf8AreWrittenWithReplacementCharacters) {
    // 0xE9 opens a three-byte UTF-8 sequence that the space breaks off, and 0x80 is a continuation
    // byte with no lead, so each becomes one U+FFFD. The space also ends the hex escape, which
    // would swallow a following hex digit.
    engine::Settings::SetString("shelfName", "caf\xe9 \x80");
    engine::Settings::SetInt("odd\xff key", 3);
    // 12.5 is exact in binary, so the float compares equal to the double read back.
    engine::Settings::SetFloat("PREF_MONEY_COUNT", 12.5f);

    json dump = WrittenDump();
    ASSERT_TRUE(dump.is_object()) << "the dump is JSON";
    auto& s = dump["settings"];
    EXPECT_EQ(s["shelfName"], "caf\uFFFD \uFFFD");
    EXPECT_EQ(s["odd\uFFFD key"], 3);
    EXPECT_EQ(s["PREF_MONEY_COUNT"], 12.5) << "the other values are kept as they are";
    EXPECT_NE(dump["settingsProblems"].dump().find("odd\uFFFD key: not a key of the game"), std::string::npos)
        << dump["settingsProblems"].dump();
}

}  // namespace
