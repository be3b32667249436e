// The denoiser's named options are defined once, in the engine (denoise/DenoiseChoices.h): the
// command line's help is built from that table, and the texts that cannot be must list the same
// names: the Python module's type aliases, stub and docstring, and the README's table.

#include "denoise/DenoiseChoices.h"
#include "tests/cli/CliFixture.h"

#include <fstream>
#include <regex>

using namespace wshrink;

namespace {

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

std::vector<std::string> expected(const DenoiseChoice& choice) {
    return {choice.names.begin(), choice.names.end()};
}

// The quoted names of the first Literal[...] after `pattern` in text.
std::vector<std::string> literalAfter(const std::string& text, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(pattern + R"(Literal\[([^\]]*)\])")))
        return {};
    std::vector<std::string> names;
    const std::string inside = m[1];
    const std::regex quoted(R"re("([^"]*)")re");
    for (std::sregex_iterator q(inside.begin(), inside.end(), quoted), end; q != end; ++q)
        names.push_back((*q)[1]);
    return names;
}

// The values cell of the README table's row for --option.
std::string readmeCell(const std::string& readme, const std::string& option) {
    std::smatch m;
    if (!std::regex_search(readme, m, std::regex("\\| `--" + option + "` \\| ([^|]*) \\|")))
        return "";
    return m[1];
}

// The names in backquotes in a cell.
std::vector<std::string> quotedNames(const std::string& cell) {
    std::vector<std::string> names;
    const std::regex quoted("`([^`]*)`");
    for (std::sregex_iterator q(cell.begin(), cell.end(), quoted), end; q != end; ++q)
        names.push_back((*q)[1]);
    return names;
}

// The docstring's paragraph on keyword: from "    keyword: '" to the next keyword's line.
std::string docParagraph(const std::string& text, const std::string& keyword) {
    const std::size_t begin = text.find("\n    " + keyword + ": '");
    if (begin == std::string::npos)
        return "";
    const std::string rest = text.substr(begin + 1);
    std::smatch next;
    if (std::regex_search(rest, next, std::regex("\n    [a-z_]+: ")))
        return rest.substr(0, static_cast<std::size_t>(next.position(0)));
    return rest;
}

std::string titled(std::string_view option) {
    std::string name(option);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

TEST(OptionTableTest, PythonAndTheReadmeListTheEnginesNames) {
    const std::string module = fileText(SOURCE_DIR "/python/wshrink/__init__.py");
    const std::string stub = fileText(SOURCE_DIR "/python/wshrink/_wshrink.pyi");
    const std::string readme = fileText(SOURCE_DIR "/README.md");
    ASSERT_FALSE(module.empty() || stub.empty() || readme.empty());
    for (const DenoiseChoice& choice : denoiseChoices()) {
        const std::string option(choice.option);
        SCOPED_TRACE(option);
        const std::vector<std::string> names = expected(choice);
        if (choice.alsoNumber) {
            EXPECT_EQ(literalAfter(module, option + ": "), names);
            EXPECT_EQ(literalAfter(stub, option + ": "), names);
        } else {
            EXPECT_EQ(literalAfter(module, "\n" + titled(option) + " = "), names);
            EXPECT_EQ(literalAfter(stub, "\n_" + titled(option) + " = "), names);
        }
        const std::string cell = readmeCell(readme, option);
        EXPECT_EQ(quotedNames(cell), names) << cell;
        EXPECT_EQ(cell.ends_with(", a number"), choice.alsoNumber) << cell;
        const std::string paragraph = docParagraph(module, option);
        for (const std::string& name : names)
            EXPECT_NE(paragraph.find("'" + name + "'"), std::string::npos) << name << paragraph;
    }
}

// The wavelet families, as the help, the README's row and the docstring give them.
TEST(OptionTableTest, TheWaveletFamiliesAreTheEnginesEverywhere) {
    const std::string module = fileText(SOURCE_DIR "/python/wshrink/__init__.py");
    const std::string readme = fileText(SOURCE_DIR "/README.md");
    const std::string cell = readmeCell(readme, "wavelet");
    const std::string paragraph = docParagraph(module, "wavelet");
    std::vector<std::string> inReadme;
    const std::vector<WaveletFamily> families = denoiseWaveletFamilies();
    ASSERT_GE(families.size(), 4u);
    for (const WaveletFamily& f : families) {
        if (f.lowest == 0) {
            inReadme.push_back(f.prefix);
            EXPECT_NE(paragraph.find("'" + f.prefix + "'"), std::string::npos) << f.prefix;
            continue;
        }
        const std::string low = f.prefix + std::to_string(f.lowest);
        const std::string high = f.prefix + std::to_string(f.highest);
        inReadme.insert(inReadme.end(), {low, high});
        EXPECT_NE(cell.find("`" + low + "`-`" + high + "`"), std::string::npos) << cell;
        EXPECT_NE(paragraph.find("'" + low + "' .. '" + high + "'"), std::string::npos) << low;
    }
    EXPECT_EQ(quotedNames(cell), inReadme) << cell;
}

} // namespace
