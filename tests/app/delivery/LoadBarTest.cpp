/*
 * Runs a progress bar built from a JSON template and checks its label and fill image as game time
 * passes. Each test spawns a bar under the canvas, then steps frames and records when the label
 * text changes, so timing is judged from what a player would see. Measurements are only as fine as
 * a frame, which is why the limits allow for one or two.
 */
#include "app/delivery/LoadBar.h"
#include "engine/core/Time.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"
#include "support/AppFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;

class LoadBarTest : public apptest::AppFixture {
protected:
    // A bar whose fill image is on a child and whose label is on another.
    app::LoadBar& Spawn(const std::string& extraFields = "", const std::string& name = "Bar")
    {
        // The extra fields are pasted in right after "_image", so they must start with a comma.
        // The fill begins at 0.3 so that a later reading of 0 proves the bar has reset it. The
        // name chooses only the file, which lets one test use two different templates; the object
        // is called "Bar" either way.
        Write("Prefabs/" + name + ".json", R"({"name": "Bar", "components": [{"type": "RectTransform"},
            {"type": "LoadBar", "_text": "Label", "_image": "Fill")" +
                                               extraFields + R"(}],
            "children": [
              {"name": "Fill", "components": [{"type": "RectTransform"},
                 {"type": "Image", "imageType": "Filled", "fillAmount": 0.3}]},
              {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]}]})");
        GameObject* original = engine::Resources::Load<GameObject>("Prefabs/" + name);
        EXPECT_NE(original, nullptr);
        GameObject& bar = engine::Instantiate(*original, canvas);
        return *bar.GetComponent<app::LoadBar>();
    }

    struct Step {
        double time;
        std::string text;
    };

    // Runs frames for `seconds` and notes every change of the label.
    std::vector<Step> Watch(const engine::TextLabel& label, double seconds)
    {
        // The first entry is the text before any frame, so a label that never changes gives a size
        // of 1. Two changes within one frame would be noted as one.
        std::vector<Step> steps{{engine::Time::GameTime(), label.Text()}};
        const double end = engine::Time::GameTime() + seconds;
        while (engine::Time::GameTime() < end) {
            Rt().Frame();
            if (label.Text() != steps.back().text) {
                steps.push_back({engine::Time::GameTime(), label.Text()});
            }
        }
        return steps;
    }
};

TEST_F(LoadBarTest, RunsFromZeroToAFullBarInStepsOfTheDelayThenStops)
{
    app::LoadBar& bar = Spawn();
    const GameObject& object = bar.GetGameObject();
    const auto& label = *object.Find("Label")->GetComponent<engine::TextLabel>();
    const auto& fill = *object.Find("Fill")->GetComponent<engine::Image>();
    // Checked before any frame runs: spawning alone must reset both the label and the fill.
    EXPECT_EQ(label.Text(), "0%");
    EXPECT_FLOAT_EQ(fill.FillAmount(), 0.0f);

    const double start = engine::Time::GameTime();
    const auto steps = Watch(label, 5.0);
    // At the default delay of 0.1 s over 4 s, a step adds about 2.5%, enough to change the label.
    // If each came a frame late, at 7/60 s, about 34 changes would fit, and the starting entry
    // makes 35.
    ASSERT_GE(steps.size(), 35u);
    EXPECT_EQ(steps.back().text, "100%");
    EXPECT_FLOAT_EQ(fill.FillAmount(), 1.0f);
    EXPECT_TRUE(bar.IsFinished());
    // The last step comes at four seconds, give or take a frame.
    EXPECT_NEAR(steps.back().time - start, 4.0, 2.0 / 60.0);
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const double gap = steps[i].time - steps[i - 1].time;
        EXPECT_GE(gap, 0.1 - 1e-6) << "step " << i << " to " << steps[i].text;
        EXPECT_LE(gap, 0.1 + 2.0 / 60.0) << "step " << i << " to " << steps[i].text;
        EXPECT_EQ(steps[i].text.back(), '%');
        EXPECT_EQ(steps[i].text.find(' '), std::string::npos);
    }

    // Nothing moves any more.
    EXPECT_EQ(Watch(label, 1.0).size(), 1u);
}

TEST_F(LoadBarTest, TheTemplateSetsTheDurationAndBrokenValuesFallBackToTheDefaults)
{
    app::LoadBar& quick = Spawn(R"(, "_timeDuration": 1, "_delayUpdate": 0.5)");
    const auto& label = *quick.GetGameObject().Find("Label")->GetComponent<engine::TextLabel>();
    // Half a second of one second gives 50%, then 100%, so with the starting "0%" there are three
    // entries. Watching for 1.5 s leaves time for an unwanted extra change to show.
    const auto steps = Watch(label, 1.5);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1].text, "50%");
    EXPECT_EQ(steps[2].text, "100%");

    app::LoadBar& broken = Spawn(R"(, "_timeDuration": -3, "_delayUpdate": 0)", "BrokenBar");
    EXPECT_EQ(broken.GetGameObject().Find("Label")->GetComponent<engine::TextLabel>()->Text(), "0%");
    // The rejected duration must also be reported, with the field and its value in one line.
    bool named = false;
    for (const auto& line : log->Lines()) {
        named = named || line.message.find("_timeDuration -3") != std::string::npos;
    }
    EXPECT_TRUE(named);
    // Brackets the default duration of four seconds: still running after 3, finished after 4.5. A
    // negative duration taken as it stands could not pass both checks.
    Rt().RunFor(3.0);
    EXPECT_FALSE(broken.IsFinished());
    Rt().RunFor(1.5);
    EXPECT_TRUE(broken.IsFinished());
}

}  // namespace
