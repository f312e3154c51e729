// The documents that tell of the spells agree with the catalogue. The spells' tables that the
// build made (cmake/spell_table.cmake reads the catalogue's source) list every spell in
// catalogue order, each with the arrows of its combination (where the table shows them), the
// codes a player types, its damage, its mana cost and what it hits; README.md holds the build's
// table; and the documents written by hand never count the spells. tests/CMakeLists.txt names
// the documents of each kind, one line each.

#include "build_paths.h"
#include "records.h"
#include "spells.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream stream(text);
    while (std::getline(stream, piece, separator)) {
        pieces.push_back(piece);
    }
    return pieces;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t`");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t`") - first + 1);
}

std::vector<std::string> lines_of_file(std::string_view root, const std::string& document) {
    std::ifstream file(std::string(root) + "/" + document);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        lines.push_back(line);
    }
    return lines;
}

// The cells of a table's line: between bars (Markdown), between tabs (tbl), or between runs of
// two blanks or more (plain text). Empty cells at the ends are dropped.
std::vector<std::string> cells_of(const std::string& line) {
    std::vector<std::string> raw;
    if (line.find('|') != std::string::npos) {
        raw = split(line, '|');
    } else if (line.find('\t') != std::string::npos) {
        raw = split(line, '\t');
    } else {
        std::string marked = line;
        for (std::size_t at = marked.find("  "); at != std::string::npos;
             at = marked.find("  ", at)) {
            const std::size_t end = marked.find_first_not_of(' ', at);
            marked.replace(at, (end == std::string::npos ? marked.size() : end) - at, "\t");
        }
        raw = split(marked, '\t');
    }
    std::vector<std::string> cells;
    for (const std::string& cell : raw) {
        cells.push_back(trimmed(cell));
    }
    while (!cells.empty() && cells.front().empty()) {
        cells.erase(cells.begin());
    }
    while (!cells.empty() && cells.back().empty()) {
        cells.pop_back();
    }
    return cells;
}

bool is_rule(const std::string& line) {
    return !line.empty() && line.find_first_not_of("|-: ") == std::string::npos;
}

// The rows of the first table whose heading's first cell is "spell", heading left out.
std::vector<std::vector<std::string>> spell_rows(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> rows;
    std::size_t at = 0;
    while (at < lines.size() &&
           (cells_of(lines[at]).empty() || cells_of(lines[at]).front() != "spell")) {
        ++at;
    }
    for (++at; at < lines.size() && is_rule(lines[at]); ++at) {
    }
    for (; at < lines.size() && cells_of(lines[at]).size() >= 4; ++at) {
        rows.push_back(cells_of(lines[at]));
    }
    return rows;
}

// The codes a player types for the spell: its combination, then the end code when the
// combination begins a longer one.
std::string typed_codes(const Spell& spell, const std::vector<Spell>& book) {
    std::string codes;
    for (const int code : spell.combinaison) {
        codes += (codes.empty() ? "" : " ") + std::to_string(code);
    }
    for (const Spell& other : book) {
        if (other.combinaison.size() > spell.combinaison.size() &&
            std::equal(spell.combinaison.begin(), spell.combinaison.end(),
                       other.combinaison.begin())) {
            return codes + " " + std::to_string(END_SPELL);
        }
    }
    return codes;
}

// The arrows of the spell's combination, as its listing shows them.
std::string arrows_of(const Spell& spell) {
    const std::string label = "Combinaison : ";
    for (const std::string& line : lines_of(printed_by([&] { print_spell(spell); }))) {
        if (line.starts_with(label)) {
            return trimmed(line.substr(label.size()));
        }
    }
    return "";
}

std::vector<std::string> documents(const char* list) {
    return split(list, ',');
}

// A name for the test case of a document: its path with every other character an underscore.
std::string case_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            c = '_';
        }
    }
    return name;
}

class SpellTable : public ::testing::TestWithParam<std::string> {};

TEST_P(SpellTable, ListsTheCatalogue) {
    const std::vector<std::string> lines = lines_of_file(BUILD_ROOT, GetParam());
    ASSERT_FALSE(lines.empty()) << "cannot read " << GetParam();
    const std::vector<Spell> book = catalogue();
    const std::vector<std::vector<std::string>> rows = spell_rows(lines);
    ASSERT_EQ(rows.size(), book.size()) << "the spell table of " << GetParam();
    for (std::size_t i = 0; i < book.size(); ++i) {
        const Spell& spell = book[i];
        SCOPED_TRACE(spell.name);
        std::vector<std::string> row = rows[i];
        const std::string arrows = arrows_of(spell);
        if (row.size() > 1 && row[1] == arrows) {
            row.erase(row.begin() + 1);
        }
        const std::vector<std::string> expected = {
            spell.name, typed_codes(spell, book), std::to_string(spell.damage),
            std::to_string(spell.mana_cost), spell.zone ? "every enemy" : "one enemy"};
        EXPECT_EQ(row, expected) << "(name, codes, damage, mana, hits; arrows " << arrows
                                 << " may follow the name)";
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, SpellTable,
                         ::testing::ValuesIn(documents(KESTOVAL_SPELL_TABLES)), case_name);

// The columns of the Windows README's table line up in a plain-text reader: every bar of every
// line stands where the heading's does (an arrow takes one column).
TEST(WindowsReadme, SpellTableColumnsLineUp) {
    const std::vector<std::string> lines =
        lines_of_file(BUILD_ROOT, "packaging/windows/README.txt");
    ASSERT_FALSE(lines.empty()) << "the build made no packaging/windows/README.txt";
    const auto bars = [](const std::string& line) {
        std::vector<std::size_t> columns;
        std::size_t column = 0;
        for (const char c : line) {
            if ((static_cast<unsigned char>(c) & 0xC0U) == 0x80U) {
                continue; // a UTF-8 character's continuation byte
            }
            if (c == '|') {
                columns.push_back(column);
            }
            ++column;
        }
        return columns;
    };
    const auto heading = std::ranges::find_if(
        lines, [](const std::string& line) { return line.starts_with("| spell "); });
    ASSERT_NE(heading, lines.end()) << "README.txt has no spells' table";
    std::size_t rows = 0;
    for (auto line = heading; line != lines.end() && line->starts_with("|"); ++line, ++rows) {
        EXPECT_EQ(bars(*line), bars(*heading)) << *line;
    }
    EXPECT_EQ(rows, catalogue().size() + 2) << "the heading, its rule and a row a spell";
}

// README.md's table, between its markers, is the one the build made from the catalogue.
TEST(Readme, HoldsTheSpellTableOfTheBuild) {
    const std::vector<std::string> readme = lines_of_file(SOURCE_ROOT, "README.md");
    const std::vector<std::string> made = lines_of_file(BUILD_ROOT, "packaging/readme-spells.md");
    ASSERT_FALSE(readme.empty()) << "cannot read README.md";
    ASSERT_FALSE(made.empty()) << "the build made no packaging/readme-spells.md";
    const auto begin = std::ranges::find_if(
        readme, [](const std::string& line) { return line.starts_with("<!-- The spells' table"); });
    const auto end = std::find(begin, readme.end(), "<!-- The end of the spells' table -->");
    ASSERT_NE(end, readme.end()) << "README.md has no spells' table between its markers";
    std::string copied;
    for (auto line = begin + 1; line != end; ++line) {
        copied += *line + "\n";
    }
    std::string expected = "\n";
    for (const std::string& line : made) {
        expected += line + "\n";
    }
    EXPECT_EQ(copied, expected + "\n")
        << "README.md's spells' table is not the catalogue's: write it anew with\n"
           "  cmake --build --preset test --target kestoval_readme_spells";
}

class SpellProse : public ::testing::TestWithParam<std::string> {};

// The words of a line, in lower case: runs of letters, and runs of digits.
std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words(1);
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        const bool letter = std::isalpha(u) != 0;
        const bool digit = std::isdigit(u) != 0;
        if (!words.back().empty() &&
            (!(letter || digit) ||
             (std::isdigit(static_cast<unsigned char>(words.back().back())) != 0) != digit)) {
            words.emplace_back();
        }
        if (letter || digit) {
            words.back() += static_cast<char>(std::tolower(u));
        }
    }
    return words;
}

// A count written by hand goes stale with the next spell: the documents say "spells" or "the
// spell table" and leave the number to the table the build makes.
TEST_P(SpellProse, CountsNoSpells) {
    const std::vector<std::string> numbers = {"no",  "one",   "two",   "three", "four", "five",
                                              "six", "seven", "eight", "nine",  "ten"};
    const std::vector<std::string> counted = {"spells", "combinations"};
    const std::vector<std::string> lines = lines_of_file(SOURCE_ROOT, GetParam());
    ASSERT_FALSE(lines.empty()) << "cannot read " << GetParam();
    bool in_releases = false; // a release's notes tell of that release, not of today's game
    for (const std::string& line : lines) {
        in_releases = (in_releases || line.find("<releases>") != std::string::npos) &&
                      line.find("</releases>") == std::string::npos;
        if (in_releases) {
            continue;
        }
        const std::vector<std::string> words = words_of(line);
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            const bool number = std::ranges::find(numbers, words[i]) != numbers.end() ||
                                (!words[i].empty() &&
                                 std::isdigit(static_cast<unsigned char>(words[i].front())) != 0);
            EXPECT_FALSE(number && std::ranges::find(counted, words[i + 1]) != counted.end())
                << GetParam() << " counts them: " << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, SpellProse,
                         ::testing::ValuesIn(documents(KESTOVAL_SPELL_PROSE)), case_name);

} // namespace
