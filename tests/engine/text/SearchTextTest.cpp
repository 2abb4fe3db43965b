#include "engine/text/Collator.h"
#include "engine/text/SearchFold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace engine::text;

TEST(SearchFoldTest, CaseAccentsAndCompatibilityFormsFoldAway)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Café", "cafe"},
        {"CAFE\xCC\x81", "cafe"},    // a combining acute, not a precomposed letter
        {"Straße", "strasse"},       // folding may lengthen
        {"ＭＯＤ", "mod"},           // full-width forms
        {"\xEF\xAC\x81le", "file"},  // the "fi" ligature
        {"Їжак Йорж", "іжак иорж"},  // Cyrillic: case and marks
        {"ŁÓDŹ", "łodz"},            // a stroke is part of the letter, not a mark
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},  // invalid bytes read as U+FFFD
    };
    for (const auto& [text, folded] : cases) {
        EXPECT_EQ(FoldForSearch(text), folded) << text;
    }
}

TEST(SearchFoldTest, AMatchMapsBackOntoWholeCharactersOfTheSource)
{
    struct Case {
        std::string source;
        std::string query;
        std::string highlighted;
    };
    const std::vector<Case> cases = {
        {"Pixel Robots", "ROB", "Rob"},
        {"Crème brûlée", "brule", "brûlé"},
        {"Cafe\xCC\x81 au lait", "cafe", "Cafe\xCC\x81"},  // the mark stays with its letter
        {"Große Höhlen", "ss", "ß"},                       // half a folded letter takes all of it
        {"Небесні острови", "ОСТРОВ", "остров"},
    };
    for (const Case& c : cases) {
        const FoldedText folded(c.source);
        const auto [start, length] = folded.FindInSource(FoldForSearch(c.query));
        ASSERT_NE(start, std::string::npos) << c.source;
        EXPECT_EQ(c.source.substr(start, length), c.highlighted) << c.source;
        EXPECT_EQ(length, c.highlighted.size()) << c.source;
    }
    EXPECT_EQ(FoldedText("Sky").FindInSource("sea").first, std::string::npos);
    EXPECT_EQ(FoldedText("Sky").FindInSource("").first, std::string::npos);
}

std::vector<std::string> Sorted(std::vector<std::string> words, const char* language)
{
    const Collator collator(language);
    std::sort(words.begin(), words.end(),
              [&](const std::string& a, const std::string& b) { return collator.SortKey(a) < collator.SortKey(b); });
    return words;
}

TEST(CollatorTest, EachLanguageSortsByItsOwnRules)
{
    // German puts Ä with A; Polish puts Ł after L; Ukrainian puts Є after Е
    // and Ї after І; case does not decide before letters do.
    EXPECT_EQ(Sorted({"Zebra", "Äpfel", "apfel", "Berg"}, "de"),
              (std::vector<std::string>{"apfel", "Äpfel", "Berg", "Zebra"}));
    EXPECT_EQ(Sorted({"Łódź", "Lwów", "Mazury"}, "pl"), (std::vector<std::string>{"Lwów", "Łódź", "Mazury"}));
    EXPECT_EQ(Sorted({"Єнот", "Ель", "Жук"}, "uk"), (std::vector<std::string>{"Ель", "Єнот", "Жук"}));
    EXPECT_EQ(Sorted({"Їжак", "Іній", "Йорж"}, "uk"), (std::vector<std::string>{"Іній", "Їжак", "Йорж"}));
    // Spanish keeps Ñ as a letter after N.
    EXPECT_EQ(Sorted({"ñu", "nube", "oso"}, "es"), (std::vector<std::string>{"nube", "ñu", "oso"}));
}

TEST(CollatorTest, AnUnknownLanguageSortsByTheRootRules)
{
    const Collator collator("xx-Nowhere");
    EXPECT_LT(collator.Compare("apple", "Banana"), 0);
    EXPECT_EQ(collator.Compare("same", "same"), 0);
}

}  // namespace
