// Where a player looks for help says the same everywhere: `cornershop --help`, the README's
// command-line section and the installed man page list the same flags.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/GameBinary.h"

namespace {

using Flags = std::set<std::string>;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every long flag ("--seed") written in the text.
Flags FlagsIn(const std::string& text) {
    static const std::regex flag(R"(--[a-z][a-z0-9-]*)");
    Flags out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), flag); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

// The lines of `text` from the line `from` up to the next line starting with `until`.
std::string Section(const std::string& text, const std::string& from, const std::string& until) {
    std::istringstream in(text);
    std::string line, out;
    bool inside = false;
    while (std::getline(in, line)) {
        if (inside && line.rfind(until, 0) == 0) break;
        if (inside) out += line + "\n";
        if (line == from) inside = true;
    }
    return out;
}

// The options of `--help`: the names before the description on each option line ("  -h,--help ...").
Flags HelpFlags() {
    int exitCode = -1;
    std::string help = testing_support::RunGame("--help", exitCode);
    EXPECT_EQ(exitCode, 0) << help;
    std::istringstream in(help);
    Flags out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string names;
        if (line.rfind("  -", 0) == 0 && words >> names) out.merge(FlagsIn(names));
    }
    return out;
}

// The flags named in the first column of the table of the README's command-line section.
Flags ReadmeTableFlags(const std::string& section) {
    std::istringstream in(section);
    Flags out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("| `-", 0) == 0) out.merge(FlagsIn(line.substr(0, line.find(" | ", 2))));
    return out;
}

std::string Missing(const Flags& from, const Flags& in) {
    std::string out;
    for (const std::string& f : from)
        if (!in.count(f)) out += " " + f;
    return out;
}

TEST(InstallHelpTest, HelpReadmeAndManPageListTheSameFlags) {
    const Flags help = HelpFlags();
    ASSERT_TRUE(help.count("--headless") && help.count("--help") && help.count("--version"))
        << "--help lists:" << Missing(help, {});

    const std::string readme = ReadText(std::string(STORE_SOURCE_DIR) + "/README.md");
    const std::string commandLine = Section(readme, "## Command line", "## ");
    ASSERT_FALSE(commandLine.empty()) << "the README has a \"## Command line\" section";
    const Flags table = ReadmeTableFlags(commandLine);
    EXPECT_EQ(table, help) << "in --help, not in the README's table:" << Missing(help, table)
                           << "\nin the README's table, not in --help:" << Missing(table, help);
    const std::string synopsis = commandLine.substr(0, commandLine.find("```", commandLine.find("```") + 3));
    EXPECT_EQ(Missing(FlagsIn(synopsis), help), "") << "the synopsis names flags the game does not take";

    // The man page, as built: roff writes a flag's '-' as "\-".
    std::string man = ReadText(std::string(STORE_BUILD_DIR) + "/cornershop.6");
    ASSERT_FALSE(man.empty()) << "the build writes cornershop.6";
    man = std::regex_replace(man, std::regex(R"(\\-)"), "-");
    const std::string options = Section(man, ".SH OPTIONS", ".SH ");
    std::istringstream in(options);
    Flags tagged;
    for (std::string line, previous; std::getline(in, line); previous = line)
        if (previous == ".TP") tagged.merge(FlagsIn(line));
    EXPECT_EQ(tagged, help) << "in --help, not in the man page:" << Missing(help, tagged)
                            << "\nin the man page, not in --help:" << Missing(tagged, help);
    EXPECT_EQ(FlagsIn(Section(man, ".SH SYNOPSIS", ".SH ")), FlagsIn(synopsis))
        << "the man page's synopsis is the README's";
}

TEST(InstallHelpTest, TheManPageFormatsWithoutAWarning) {
    if (std::system("command -v groff >/dev/null 2>&1") != 0) GTEST_SKIP() << "groff is not installed";
    const std::string command = "groff -man -Tutf8 -ww -z '" + std::string(STORE_BUILD_DIR) + "/cornershop.6' 2>&1";
    std::string warnings;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) warnings.append(buf, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << warnings;
    EXPECT_EQ(warnings, "");
}

}  // namespace
