// Numbers in templates that the engine's own components would turn into
// overflowing conversions, endless work or unbounded memory are refused at
// load, with the file, the place, the field and the value.
#include "engine/data/Resources.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/ui/UiSystems.h"

#include "DataFixture.h"

#include <gmock/gmock.h>

namespace {

using engine::GameObject;
using engine::Resources;

class FieldRangesTest : public datatest::DataFixture {
protected:
    FieldRangesTest()
    {
        engine::RegisterUiTypes();
        engine::RegisterEffectTypes();
    }
};

TEST_F(FieldRangesTest, NumbersBeyondWhatAComponentCanUseAreRefusedAtLoad)
{
    struct Case {
        const char* components;
        const char* error;
    };
    const Case cases[] = {
        // 30 million particles took 13 s and 2.2 GB for one tap; 2 billion
        // failed with a bare allocation failure.
        {R"({"type": "ParticleEffect", "count": 30000000})",
         R"(/components/0 (ParticleEffect): field "count": 30000000 is out of range (0 to 10000))"},
        {R"({"type": "ParticleEffect", "count": 2000000000})",
         R"(/components/0 (ParticleEffect): field "count": 2000000000 is out of range (0 to 10000))"},
        {R"({"type": "ParticleEffect", "count": -5})",
         R"(/components/0 (ParticleEffect): field "count": -5 is out of range (0 to 10000))"},
        {R"({"type": "ParticleEffect", "lifetime": 1e39})",
         R"(/components/0 (ParticleEffect): field "lifetime": 1e+39 is out of range for a float)"},
        // Font sizes overflowed the size search or measured for minutes.
        {R"({"type": "RectTransform"}, {"type": "TextLabel", "autoSize": true, "fontSizeMin": 3e9})",
         R"(/components/1 (TextLabel): field "fontSizeMin": 3000000000 is out of range (0 to 1000))"},
        {R"({"type": "RectTransform"}, {"type": "TextLabel", "autoSize": true, "fontSizeMax": 2147483520})",
         R"(/components/1 (TextLabel): field "fontSizeMax": 2147483520 is out of range (0 to 1000))"},
        {R"({"type": "RectTransform"}, {"type": "TextLabel", "fontSize": 1e6})",
         R"(/components/1 (TextLabel): field "fontSize": 1000000 is out of range (0 to 1000))"},
    };
    int index = 0;
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.components);
        log->Clear();
        const std::string name = "Bad/Range" + std::to_string(index++);
        Write(name + ".json", std::string(R"({"components": [)") + bad.components + "]}");
        EXPECT_EQ(Resources::Load<GameObject>(name), nullptr);
        EXPECT_THAT(Errors(), testing::ElementsAre(Label(name + ".json") + ": " + bad.error));
    }
}

TEST_F(FieldRangesTest, TheLargestAcceptedValuesLoadAndStayBounded)
{
    Write("Fine/Limits.json", R"({"components": [
        {"type": "RectTransform", "sizeDelta": [200, 50]},
        {"type": "TextLabel", "text": "Hello", "autoSize": true, "fontSizeMin": 1000, "fontSizeMax": 1000},
        {"type": "ParticleEffect", "count": 10000, "lifetime": 1}
    ]})");
    const GameObject* limits = Resources::Load<GameObject>("Fine/Limits");
    ASSERT_NE(limits, nullptr) << testing::PrintToString(Errors());
    EXPECT_EQ(limits->GetComponent<engine::ParticleEffect>()->Count(), 10000);
}

}  // namespace
