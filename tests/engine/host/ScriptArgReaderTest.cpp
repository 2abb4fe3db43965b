// A command's words are read in order; the first word that does not read
// decides the message, whatever the command reads after it.
#include "engine/host/ScriptArgReader.h"
#include "engine/ui/UiSystems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ScriptArgReaderTest, TheFirstFailureIsTheMessage)
{
    engine::RegisterUiTypes();
    struct Case {
        std::vector<std::string> words;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"name:Ok", "x", "1e9"}, "'x' is not a number"},
        {{"Ok", "x", "1e9"}, "needs a kind"},
        {{"name:Ok", "3", "1e9"}, "1e9 is out of range (0 to 100)"},
        {{"name:Ok", "3", "2.5"}, "'2.5' is not a whole number"},
        {{"name:Ok", "3", "7", "maybe"}, "pick takes one of yes, no, not 'maybe'"},
        {{"name:Ok"}, "takes 3 to 4 arguments, not 1"},
    };
    for (const Case& c : cases) {
        std::string error;
        engine::ScriptArgReader words(c.words, error);
        // Every read below runs even after one has failed, so a later bad word has its chance to
        // replace the message; in the first row both x and 1e9 are bad, and the text must still be
        // about x.
        const bool counted = words.Count(3, 4);
        const auto target = words.Target(0);
        const auto number = words.Number(1);
        const auto integer = words.Integer(2, 0, 100);
        // Choice is asked for only when a fourth word exists, because reading a missing word is a
        // failure of its own.
        const auto choice = words.Size() == 4 ? words.Choice(3, "pick", {"yes", "no"}) : std::nullopt;
        EXPECT_TRUE(words.HasFailed()) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // A three-word row has no choice to judge, so the last clause lets it through there; one
        // failed read is enough to make the whole condition false.
        EXPECT_FALSE(counted && target && number && integer && (words.Size() == 3 || choice)) << c.message;
    }
}

TEST(ScriptArgReaderTest, WordsThatReadComeBackConverted)
{
    engine::RegisterUiTypes();
    const std::vector<std::string> args = {"name:Ok", "\"two words\"", "-2.5", "7", "no", "extra"};
    std::string error;
    engine::ScriptArgReader words(args, error);
    EXPECT_FALSE(words.Count(1, 5));
    EXPECT_EQ(error, "takes 1 to 5 arguments, not 6");

    // The failed count above stays with the first reader; a second one over the same words starts
    // clean with its own error string.
    std::string laterError;
    engine::ScriptArgReader later(args, laterError);
    ASSERT_TRUE(later.Count(6, 6, "unused"));
    EXPECT_EQ(later.Target(0)->value, "Ok");
    EXPECT_EQ(later.Text(1), "two words");
    EXPECT_EQ(later.NumberIn(2, -3.0, 0.0), -2.5);
    EXPECT_EQ(later.Integer(3, 0, 10), 7);
    // The result is the position in the list of choices, so "no" gives 1.
    EXPECT_EQ(later.Choice(4, "pick", {"yes", "no"}), 1u);
    EXPECT_TRUE(later.Is(5, "extra"));
    // Asking about index 6 of six words answers false without failing the reader, unlike Text
    // below, whose message counts words from one.
    EXPECT_FALSE(later.Is(6, "extra"));
    EXPECT_FALSE(later.HasFailed());
    EXPECT_EQ(laterError, "");
    // A word beyond the last fails the read instead of reading past the end.
    EXPECT_FALSE(later.Text(6));
    EXPECT_EQ(laterError, "word 7 is missing");
}

}  // namespace
