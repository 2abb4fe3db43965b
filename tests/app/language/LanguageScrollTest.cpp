/*
 * Checks the language carousel on a real scroll view, layout group and flag prefab, against locale
 * tables and flag pictures written to a temporary folder. The fixture's constructor writes that
 * data; a test then calls StartLocalization, then Build, and runs frames so that LanguageScroll
 * can create its flags. From there the tests move the carousel and read the selected locale from
 * Localization, or call LanguageScroll directly and read the log. Restarts are imitated by
 * replacing the Localization while the data folder stays. A last test, without the fixture, checks
 * that a cloned sprite shares no pixels with its source.
 */
#include "app/catalogue/FixedScrollRect.h"
#include "app/catalogue/ScrollRectWithEvents.h"
#include "app/language/LanguageScroll.h"
#include "app/language/LanguageScrollImage.h"
#include "app/language/SpriteCloner.h"
#include "engine/data/JsonFieldReader.h"
#include "engine/host/sdl/SdlImageDecoder.h"
#include "engine/localization/Localization.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImageDecoder.h"
#include "engine/ui/Sprite.h"
#include "support/AppFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using engine::Color32;
using engine::Locale;
using engine::Localization;

// Each locale's flag is one flat colour, so a flag shows whose picture it
// holds.
const std::map<std::string, Color32> kFlagColours = {
    {"en", {200, 20, 40, 255}}, {"de", {20, 20, 20, 255}}, {"uk", {0, 90, 190, 255}}};

class LanguageScrollTest : public apptest::AppFixture {
protected:
    // Writes the whole data set for three locales. For "de" that is UI/de.json with Language.Name
    // as "Deutsch", Flags/de.json with Flag as "Flags/de", and the picture Flags/de.png in the
    // fixture's folder. Locales.json fixes the list order en, de, uk, which the tests use as
    // carousel indices 0, 1 and 2.
    LanguageScrollTest()
    {
        // Has to come before the loop, because EncodePng below goes through
        // ImageDecoder::Current().
        engine::ImageDecoder::Install(std::make_unique<engine::SdlImageDecoder>());
        WriteTable("Locales.json", R"({"default": "en", "locales": ["en", "de", "uk"],
            "stringTables": ["UI"], "assetTables": ["Flags"]})");
        const std::map<std::string, std::string> names = {{"en", "English"}, {"de", "Deutsch"}, {"uk", "Українська"}};
        for (const auto& [code, colour] : kFlagColours) {
            WriteTable("UI/" + code + ".json", R"({"entries": {"Language.Name": ")" + names.at(code) + R"("}})");
            WriteTable("Flags/" + code + ".json", R"({"entries": {"Flag": "Flags/)" + code + R"("}})");
            engine::Texture2D texture(4, 2);
            // Eight pixels fill the 4 by 2 texture exactly.
            const std::vector<Color32> pixels(8, colour);
            texture.SetPixels(pixels);
            std::filesystem::create_directories(folder / "Flags");
            std::string error;
            // EXPECT rather than ASSERT: a fatal assertion returns from the function, which a
            // constructor does not allow.
            EXPECT_TRUE(engine::ImageDecoder::Current().EncodePng(texture, folder / "Flags" / (code + ".png"), error))
                << error;
        }
        // The component's fields name the children "Picture" and "Name", so renaming a child means
        // changing the field too. The table and entry names match the files written above. The
        // width of 480 equals the view's width in Build, so one flag fills the view.
        Write("Prefabs/Flag.json",
              R"({"name": "Flag", "components": [{"type": "RectTransform", "sizeDelta": [480, 300]},
            {"type": "LanguageScrollImage", "_image": "Picture", "_sprites": {"table": "Flags", "entry": "Flag"},
             "_nameLabel": "Name", "_languageName": {"table": "UI", "entry": "Language.Name"}}],
          "children": [{"name": "Picture", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                       {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]}]})");
    }
    // The installed decoder is global, so it is taken out again before the next test.
    ~LanguageScrollTest() override { engine::ImageDecoder::Install(nullptr); }

    void WriteTable(const std::string& relative, const std::string& text) const
    {
        // Locales.json lands directly in the tables folder, while "UI/de.json" first needs its
        // parent folder. Binary mode keeps the text's bytes unchanged on every platform.
        const auto path = tables / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // An empty `requested` leaves the choice to what an earlier run stored in `data`. The
    // assignment builds the new object before it destroys the old one, so a test that imitates a
    // restart calls localization.reset() first.
    void StartLocalization(const std::string& requested)
    {
        localization = std::make_unique<Localization>(engine::LocalizationSettings{tables, data, requested, {}});
        localization->Initialize();
    }

    // The carousel of the settings page: a horizontal scroll view whose
    // content lays the flags out side by side.
    void Build(bool withTemplate = true)
    {
        engine::GameObject& view = FullScreen("Flags");
        // With the upper anchor pulled to the corner, the size delta below gives the view's own
        // size instead of an addition to the canvas's size.
        view.GetComponent<engine::RectTransform>()->SetAnchorMax({0, 0});
        view.GetComponent<engine::RectTransform>()->SetSizeDelta({480, 300});
        auto& scroll = view.AddComponent<app::ScrollRectWithEvents>();
        scroll.SetVertical(false);
        // Without limits, elastic pull or inertia, the scroll view does not move the content by
        // itself, so its position reflects the carousel.
        scroll.SetMovementType(engine::ScrollMovementType::Unrestricted);
        scroll.SetInertia(false);
        engine::GameObject& contentObject = engine::GameObject::Create("Content", &view);
        auto& content = contentObject.AddComponent<engine::RectTransform>();
        // The pivot on the left edge lets the content grow to the right as flags are added.
        content.SetPivot({0, 0.5f});
        auto& layout = contentObject.AddComponent<engine::HorizontalLayoutGroup>();
        // The layout places the flags but keeps the width of 480 from their prefab.
        layout.SetControlChildWidth(false);
        layout.SetChildForceExpandWidth(false);
        scroll.SetContent(&content);
        carousel = &view.AddComponent<app::FixedScrollRect>();
        languages = &view.AddComponent<app::LanguageScroll>();
        // Reads the template through the JSON reader, as a field of LanguageScroll. With `false`
        // the field stays unset, which the missing-template test needs.
        if (withTemplate) {
            engine::JsonReadOptions options;
            options.root = canvas;
            const nlohmann::json fields{{"_flagTemplate", {{"template", "Prefabs/Flag"}}}};
            engine::JsonFieldReader reader(fields, options);
            reader.Read(*languages);
            // A fatal failure here leaves Build only; the calling test carries on.
            ASSERT_TRUE(reader.Errors().empty()) << reader.Errors().front();
        }
    }

    // Follows the order of the content's children, so an index here is also a carousel index. A
    // child without the component would give a null entry.
    std::vector<app::LanguageScrollImage*> Flags() const
    {
        std::vector<app::LanguageScrollImage*> flags;
        for (const auto& child : carousel->ScrollRect()->Content()->GetGameObject().Children()) {
            flags.push_back(child->GetComponent<app::LanguageScrollImage>());
        }
        return flags;
    }

    static Color32 Shown(const app::LanguageScrollImage& flag)
    {
        // One pixel is enough because the pictures are flat. A missing sprite or texture gives a
        // default colour, so the test reports a mismatch instead of reading through null.
        const auto* image = flag.GetGameObject().Find("Picture")->GetComponent<engine::Image>();
        if (image->GetSprite() == nullptr || image->GetSprite()->Texture() == nullptr) {
            return {};
        }
        return image->GetSprite()->Texture()->GetPixel(0, 0);
    }

    // Declared before the paths, which are built from it, and before `localization`, which is
    // therefore destroyed while the folder still exists.
    enginetest::TemporaryFolder tablesFolder{"addonshelf-languages"};
    std::filesystem::path tables = tablesFolder / "Localization";
    std::filesystem::path data = tablesFolder / "data";
    std::unique_ptr<Localization> localization;
    // Both components belong to the view's game object; these pointers do not own them and are
    // null until Build has run.
    app::FixedScrollRect* carousel = nullptr;
    app::LanguageScroll* languages = nullptr;
};

TEST_F(LanguageScrollTest, ThreeLocalesGiveThreeFlagsInListOrderStartingOnTheSelectedOneWithoutSettingItAgain)
{
    StartLocalization("de");
    Build();
    Rt().RunFor(0.2);
    const auto flags = Flags();
    ASSERT_EQ(flags.size(), 3u);
    const std::vector<std::string> codes = {"en", "de", "uk"};
    const std::vector<std::string> names = {"English", "Deutsch", "Українська"};
    for (std::size_t i = 0; i < flags.size(); ++i) {
        EXPECT_EQ(flags[i]->GetLocale().Code(), codes[i]);
        // Its own locale's picture and name, whatever is selected.
        EXPECT_EQ(Shown(*flags[i]), kFlagColours.at(codes[i])) << codes[i];
        EXPECT_EQ(flags[i]->GetGameObject().Find("Name")->GetComponent<engine::TextLabel>()->Text(), names[i]);
    }
    // "de" is second in the list, so the carousel rests on index 1.
    EXPECT_EQ(carousel->NowChild(), 1);
    EXPECT_TRUE(languages->IsListening());
    // The jump did not select the language again: nothing was stored.
    EXPECT_FALSE(log->Contains("Localization: selected"));
    EXPECT_FALSE(std::filesystem::exists(localization->StoredChoiceFile()));
    // The carousel shows the second flag: the content sits one flag left.
    EXPECT_NEAR(carousel->ScrollRect()->Content()->LocalPosition().x, carousel->GetContentPositionLerpTo(1).x, 0.01f);
}

TEST_F(LanguageScrollTest, SwipingSelectsTheFlagsLocaleAndTheChoiceIsRememberedByTheNextRun)
{
    StartLocalization("de");
    Build();
    Rt().RunFor(0.2);
    // From index 1 (de) one step forward gives 2 (uk); the two steps back further down give 0
    // (en). The locale is checked before another frame runs, so the selection does not wait for
    // the movement to end.
    carousel->SetNextChildWithLerp();
    EXPECT_EQ(localization->SelectedLocale().Code(), "uk");
    Rt().RunFor(1.0);
    carousel->SetPreviousChildWithLerp();
    carousel->SetPreviousChildWithLerp();
    EXPECT_EQ(localization->SelectedLocale().Code(), "en");
    // Stands for the end of a run: the object goes, the stored choice in `data` stays. The
    // carousel lives on and selects through the next Localization.
    localization.reset();
    StartLocalization("");
    Rt().Frame();
    EXPECT_EQ(localization->SelectedLocale().Code(), "en");
    carousel->SetChildWithLerp(2);
    localization.reset();
    StartLocalization("");
    Rt().Frame();
    EXPECT_EQ(localization->SelectedLocale().Code(), "uk");
}

TEST_F(LanguageScrollTest, AFailedSwitchIsLoggedAndTheLanguageStays)
{
    StartLocalization("de");
    Build();
    Rt().RunFor(0.2);
    // Valid indices are 0 to 2. Both calls log an exception, hence the two messages below, and
    // neither throws into the test.
    languages->SetLanguage(7);
    languages->SetLanguage(-1);
    EXPECT_EQ(localization->SelectedLocale().Code(), "de");
    const auto exceptions = log->Messages(engine::LogLevel::Exception);
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_NE(exceptions[0].find("no locale at index 7 of 3"), std::string::npos) << exceptions[0];
}

TEST_F(LanguageScrollTest, AStartUpWithoutAFlagTemplateIsReportedAndSwipingChangesNothing)
{
    StartLocalization("de");
    Build(false);
    Rt().RunFor(0.2);
    EXPECT_FALSE(languages->IsListening());
    const auto exceptions = log->Messages(engine::LogLevel::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("has no flag template"), std::string::npos) << exceptions[0];
    // The carousel still moves, but LanguageScroll is not listening, so "de" stays selected.
    carousel->SetChild(0);
    EXPECT_EQ(localization->SelectedLocale().Code(), "de");
}

TEST_F(LanguageScrollTest, ACarouselDestroyedBeforeTheLayerIsReadyNeverResumes)
{
    StartLocalization("de");
    Build();
    // Start-up is waiting for the layer, which loads on the next frame.
    Rt().Frame();
    // Takes the carousel and LanguageScroll together, since they share one game object. The frames
    // that follow give the pending start-up time to touch the destroyed components, which would
    // show in the log.
    engine::Destroy(carousel->GetGameObject());
    Rt().RunFor(0.2);
    EXPECT_TRUE(log->Messages(engine::LogLevel::Exception).empty());
    EXPECT_TRUE(log->Messages(engine::LogLevel::Error).empty());
}

TEST(SpriteClonerTest, TheCloneHasItsOwnTextureAndTheSourcesPlacement)
{
    auto texture = std::make_shared<engine::Texture2D>(8, 8);
    texture->SetPixel(1, 1, {10, 20, 30, 255});
    // Covers half of the 8 by 8 texture and has a border, so the checks below can tell copied
    // values from defaults.
    auto source = engine::Sprite::Create(texture, {0, 0, 4, 8}, {0.25f, 0.75f}, 50.0f, {1, 1, 1, 1});
    auto clone = app::SpriteCloner::Clone(source);
    ASSERT_NE(clone, nullptr);
    // Fatal, because with a shared texture the write below would change the source.
    ASSERT_NE(clone->Texture(), texture);
    EXPECT_EQ(clone->Texture()->GetPixel(1, 1), (Color32{10, 20, 30, 255}));
    clone->Texture()->SetPixel(1, 1, {0, 0, 0, 255});
    EXPECT_EQ(texture->GetPixel(1, 1), (Color32{10, 20, 30, 255}));
    EXPECT_EQ(clone->Region(), source->Region());
    EXPECT_EQ(clone->Pivot(), source->Pivot());
    EXPECT_EQ(clone->PixelsPerUnit(), 50.0f);
    // The border is the one property here that the clone does not take over.
    EXPECT_FALSE(clone->HasBorder());
    EXPECT_EQ(app::SpriteCloner::Clone(nullptr), nullptr);
}

}  // namespace
