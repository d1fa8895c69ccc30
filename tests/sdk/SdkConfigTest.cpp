// The stand-ins' configuration file: the shipped one reads cleanly; a missing or damaged one,
// or a wrong value in it, is reported with the file and the member, and the defaults are used.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "platform/log.h"
#include "platform/sdk_config.h"
#include "sdk/SdkFixture.h"

namespace {

using namespace engine;

// Checks how the services' configuration file is read, first as shipped and then through a table
// of missing, damaged or partly wrong files. For a table row, a temporary folder gets the row's
// text, the STORE_DATA_DIR environment variable is pointed at it, and a new world is made, which
// reads the file from there. The log must then name the file and the member, and the row's
// predicate inspects the resulting settings. The variable belongs to the whole process, so
// TearDown puts back what the first redirect found.
class SdkConfigTest : public testing_support::SdkTest {
protected:
    // Points the data folder at `folder` for the next world.
    void UseDataFolder(const std::string& folder) {
        // Only the first redirect saves the old value; a later one would save the previous row's
        // temporary folder as if it were the original.
        if (!overridden_)
            if (const char* old = std::getenv("STORE_DATA_DIR")) oldDataDir_ = old;
        overridden_ = true;
        // The final 1 lets setenv replace a value that is already there.
        setenv("STORE_DATA_DIR", folder.c_str(), 1);
    }
    void TearDown() override {
        if (overridden_) {
            // An empty saved text stands for a variable that was not set, so it is removed again
            // rather than set to nothing.
            if (oldDataDir_.empty())
                unsetenv("STORE_DATA_DIR");
            else
                setenv("STORE_DATA_DIR", oldDataDir_.c_str(), 1);
        }
        SdkTest::TearDown();
    }
    // Adds each comparison as 0 or 1, so lines of other levels do not count.
    static int ErrorCount() {
        int n = 0;
        for (const LogLine& l : Debug::Recorded()) n += l.level == LogLevel::Error;
        return n;
    }

private:
    std::string oldDataDir_;
    bool overridden_ = false;
};

TEST_F(SdkConfigTest, TheShippedFileReadsWithoutComplaint) {
    // STORE_DATA_DIR is here a name known to the compiler, not a lookup of the environment
    // variable spelled the same, so a redirect does not affect this path.
    sdk::SdkConfig c = sdk::LoadConfig(std::string(STORE_DATA_DIR) + "/" + sdk::kConfigFileName);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty record.
    EXPECT_TRUE(Debug::Recorded().empty()) << Debug::Recorded().front().text;
    EXPECT_GT(c.Of(sdk::service::kMediation).Delay(sdk::delay::kShow), 0.0);
    // From here on the checks use the configuration held by the fixture's world, not the copy
    // loaded above.
    EXPECT_FALSE(service().config(SdkNames::kMediation).ids.empty());
    EXPECT_FALSE(Sdk::Identifier(SdkNames::kMediation, "appKey").empty());
    EXPECT_FALSE(Sdk::Identifier(SdkNames::kAttribution, "devKey").empty());
    EXPECT_TRUE(Sdk::Identifier(SdkNames::kAttribution, "nothing such").empty());
}

TEST_F(SdkConfigTest, AWrongFileOrValueIsReportedWithTheFileAndTheMemberAndTheDefaultIsUsed) {
    const sdk::SdkConfig defaults = sdk::SdkConfig::Defaults();
    struct Case {
        const char* text;  // null: no file
        // A part of the expected message, which also labels the row when a check fails.
        const char* reported;
        // True when the wrong value gave way to its default and, in some rows, when correct values
        // beside it were still taken.
        std::function<bool(const sdk::SdkConfig&)> keptDefault;
    };
    // Returns a copy of the service's settings. The predicates hold this lambda and the defaults
    // by reference, so both must be declared before the table and outlive it.
    auto mediation = [](const sdk::SdkConfig& c) { return c.Of(sdk::service::kMediation); };
    // The fallback is as narrow as the damage. An unreadable file leaves the defaults, but a
    // single bad member loses only itself: fill 2 lies outside 0 to 1 and stays 1.0, while
    // revenuePerImpression 0.5 from the same object is used. In the failures list the misspelled
    // entry is dropped and failShow remains.
    const Case cases[] = {
        {nullptr, "sdk.json is missing", [&](const sdk::SdkConfig& c) { return mediation(c).fill == 1.0; }},
        {R"({ "mediation": { "fill": 0.5, )", "is not valid JSON",
         [&](const sdk::SdkConfig& c) { return mediation(c).fill == 1.0; }},
        {"[1, 2]", "must hold an object of services",
         [&](const sdk::SdkConfig& c) { return mediation(c).delays == mediation(defaults).delays; }},
        {R"({"mediation": {"fill": 2, "revenuePerImpression": 0.5}})", "mediation.fill must be a number from 0 to 1",
         [&](const sdk::SdkConfig& c) { return mediation(c).fill == 1.0 && mediation(c).revenuePerImpression == 0.5; }},
        {R"({"mediation": {"delays": {"load": -1, "show": 9}}})", "mediation.delays.load must be a number of 0 or more",
         [&](const sdk::SdkConfig& c) {
             // The load delay of -1 is refused and keeps its default, while the show delay of 9
             // beside it is accepted.
             return mediation(c).Delay(sdk::delay::kLoad) == mediation(defaults).Delay(sdk::delay::kLoad) &&
                    mediation(c).Delay(sdk::delay::kShow) == 9;
         }},
        {R"({"mediation": {"delays": {"lunch": 1}}})", "mediation.delays.lunch is not a delay of this service",
         [&](const sdk::SdkConfig& c) { return mediation(c).delays == mediation(defaults).delays; }},
        {R"({"mediation": {"failures": ["failLod", "failShow"]}})",
         "mediation.failures[0] \"failLod\" is not a failure",
         [&](const sdk::SdkConfig& c) { return mediation(c).failures == std::vector<std::string>{"failShow"}; }},
        {R"({"consent": {"answers": {"status": "Maybe"}}})", "consent.answers.status must be one of",
         [&](const sdk::SdkConfig& c) {
             return c.Of(sdk::service::kConsent).Answer(sdk::answer::kConsentStatus, "") == "NotRequired";
         }},
        {R"({"review": {"fill": 0.5}})", "review.fill is not a setting of this service",
         [&](const sdk::SdkConfig& c) { return c.Of(sdk::service::kReview).fill == 1.0; }},
        {R"({"attribution": {"ids": {"devKey": 12}}})", "attribution.ids.devKey must be a text or a list of texts",
         [&](const sdk::SdkConfig& c) { return c.Of(sdk::service::kAttribution).ids.empty(); }},
        {R"({"shop": {}, "mediation": []})", "shop is not a service",
         [&](const sdk::SdkConfig& c) { return mediation(c).delays == mediation(defaults).delays; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        testing_support::TempDir data;
        // A null text leaves the folder empty for the missing-file row. The stream is a temporary
        // that closes at the end of the statement, so the text is on disk before the world reads
        // it.
        if (c.text) std::ofstream(data.file(sdk::kConfigFileName)) << c.text;
        // Must come before MakeWorld, because the new world takes its data folder from the
        // environment.
        UseDataFolder(data.path());
        MakeWorld();
        // Fetched after MakeWorld, since the reference belongs to the service of the current
        // world.
        const sdk::SdkConfig& read = service().config();
        // The path contains this row's own temporary folder, which ties the message to this row's
        // file.
        EXPECT_TRUE(Debug::LogContains(data.file(sdk::kConfigFileName)));
        EXPECT_TRUE(Debug::LogContains(c.reported));
        EXPECT_GE(ErrorCount(), 1);
        EXPECT_TRUE(c.keptDefault(read));
        // The stand-ins still answer.
        bool answered = false;
        // The callback ignores its arguments, so an error code counts as an answer too; what
        // matters is that one arrives within 3 seconds.
        Sdk::Review().RequestReviewFlow([&](std::optional<ReviewInfo>, ReviewErrorCode) { answered = true; });
        EXPECT_TRUE(RunUntil([&] { return answered; }, 3.0f));
    }
}

}  // namespace
