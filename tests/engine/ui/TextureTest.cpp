#include "support/EngineFixture.h"
#include "support/TemporaryFolder.h"

#include "engine/core/SceneRevision.h"
#include "engine/data/Resources.h"
#include "engine/ui/UiSystems.h"

#include "engine/host/sdl/SdlImageDecoder.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImageDecoder.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture2D.h"
#include "engine/ui/UiAssetLoaders.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace engine;
namespace fs = std::filesystem;

// A fresh folder under the system temporary directory, removed afterwards,
// with the SDL-backed decoder installed.
class TextureFileTest : public enginetest::EngineFixture {
protected:
    TextureFileTest() { ImageDecoder::Install(std::make_unique<SdlImageDecoder>()); }
    ~TextureFileTest() override { ImageDecoder::Install(nullptr); }

    void WriteFile(const fs::path& file, std::string_view contents)
    {
        std::ofstream stream(folder / file, std::ios::binary);
        stream << contents;
    }

    // A texture whose every pixel differs, with partial alpha.
    static Texture2D Pattern(int width, int height)
    {
        Texture2D texture(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                texture.SetPixel(x, y,
                                 {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 50),
                                  static_cast<std::uint8_t>(255 - x * 10), static_cast<std::uint8_t>(60 + x + y * 7)});
            }
        }
        return texture;
    }

    void WritePng(const fs::path& file, const Texture2D& texture)
    {
        std::string error;
        ASSERT_TRUE(ImageDecoder::Current().EncodePng(texture, folder / file, error)) << error;
    }

    enginetest::TemporaryFolder temporary{"addonshelf-texture"};
    fs::path folder = temporary.Path();
};

TEST(Texture2DTest, PixelsAreAddressedFromTheBottomRowAndStoredTopRowFirst)
{
    Texture2D texture(3, 2);
    const Color32 red{255, 0, 0, 255};
    const Color32 blue{0, 0, 255, 128};
    texture.SetPixel(0, 0, red);
    texture.SetPixel(2, 1, blue);

    EXPECT_EQ(texture.GetPixel(0, 0), red);
    EXPECT_EQ(texture.GetPixel(2, 1), blue);
    EXPECT_EQ(texture.GetPixel(1, 0), (Color32{0, 0, 0, 0}));
    // Bottom-left pixel is the first of the last stored row; top-right the
    // last of the first.
    const auto& raw = texture.RawData();
    ASSERT_EQ(raw.size(), 3u * 2u * 4u);
    EXPECT_EQ(raw[12], 255);
    EXPECT_EQ(raw[15], 255);
    EXPECT_EQ(raw[8 + 2], 255);
    EXPECT_EQ(raw[8 + 3], 128);

    std::vector<Color32> pixels(6);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = {static_cast<std::uint8_t>(i), 0, 0, 255};
    }
    texture.SetPixels(pixels);
    EXPECT_EQ(texture.GetPixel(0, 0).r, 0);
    EXPECT_EQ(texture.GetPixel(2, 0).r, 2);
    EXPECT_EQ(texture.GetPixel(0, 1).r, 3);
    EXPECT_EQ(texture.GetPixel(2, 1).r, 5);
}

TEST(Texture2DTest, CopiesAreIndependentAndEveryChangeMovesTheRevision)
{
    Texture2D original(2, 2);
    original.SetPixel(1, 1, {10, 20, 30, 40});
    const std::uint64_t before = original.Revision();

    std::shared_ptr<Texture2D> copy = original.Clone();
    EXPECT_TRUE(copy->ResourcePath().empty());
    EXPECT_EQ(copy->Width(), 2);
    EXPECT_EQ(copy->GetPixel(1, 1), (Color32{10, 20, 30, 40}));
    EXPECT_NE(copy->Revision(), before);

    original.SetPixel(1, 1, {1, 2, 3, 4});
    EXPECT_NE(original.Revision(), before);
    EXPECT_EQ(copy->GetPixel(1, 1), (Color32{10, 20, 30, 40}));

    Texture2D target(5, 7, TextureFormat::RGB24);
    const std::uint64_t targetBefore = target.Revision();
    target.CopyFrom(original);
    EXPECT_EQ(target.Width(), 2);
    EXPECT_EQ(target.Height(), 2);
    EXPECT_EQ(target.Format(), TextureFormat::RGBA32);
    EXPECT_EQ(target.GetPixel(1, 1), (Color32{1, 2, 3, 4}));
    EXPECT_NE(target.Revision(), targetBefore);
}

TEST(Texture2DTest, ChangingATextureIsAVisibleChangeButMakingOneIsNot)
{
    const std::uint64_t before = SceneRevision::Current();
    Texture2D texture(2, 1);
    const std::vector<std::uint8_t> bytes(8, 7);
    std::shared_ptr<Texture2D> decoded = Texture2D::FromRawData(2, 1, TextureFormat::RGBA32, bytes);
    ASSERT_NE(decoded, nullptr);
    std::shared_ptr<Texture2D> copy = texture.Clone();
    EXPECT_EQ(SceneRevision::Current(), before);
    EXPECT_NE(decoded->Revision(), texture.Revision());
    EXPECT_NE(copy->Revision(), texture.Revision());
    EXPECT_EQ(decoded->GetPixel(1, 0), (Color32{7, 7, 7, 7}));
    EXPECT_EQ(Texture2D::FromRawData(3, 1, TextureFormat::RGBA32, bytes), nullptr);

    texture.SetPixel(0, 0, {1, 1, 1, 1});
    EXPECT_NE(SceneRevision::Current(), before);
}

TEST(Texture2DTest, FormatsKeepTheChannelsTheyDoNotCarry)
{
    struct Case {
        TextureFormat format;
        Color32 written;
        Color32 read;
    };
    const Case cases[] = {
        {TextureFormat::RGBA32, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {TextureFormat::RGB24, {1, 2, 3, 4}, {1, 2, 3, 255}},
        {TextureFormat::Alpha8, {1, 2, 3, 4}, {255, 255, 255, 4}},
    };
    for (const Case& c : cases) {
        Texture2D texture(1, 1, c.format);
        texture.SetPixel(0, 0, c.written);
        EXPECT_EQ(texture.GetPixel(0, 0), c.read) << EnumName(c.format);
    }
}

TEST_F(TextureFileTest, PngRoundTripKeepsSizeAndEveryPixel)
{
    const Texture2D written = Pattern(5, 3);
    WritePng("Pattern.png", written);

    std::string error;
    auto loaded = std::dynamic_pointer_cast<Texture2D>(LoadTextureFile(folder / "Pattern.png", error));
    ASSERT_NE(loaded, nullptr) << error;
    ASSERT_EQ(loaded->Width(), 5);
    ASSERT_EQ(loaded->Height(), 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(loaded->GetPixel(x, y), written.GetPixel(x, y)) << x << "," << y;
        }
    }
}

TEST_F(TextureFileTest, PngLoadsAsAWholeTextureSpriteWithDefaults)
{
    WritePng("Icon.png", Pattern(8, 4));
    std::string error;
    auto sprite = std::dynamic_pointer_cast<Sprite>(LoadSpriteFile(folder / "Icon.png", error));
    ASSERT_NE(sprite, nullptr) << error;
    EXPECT_EQ(sprite->Region(), (Rect{0, 0, 8, 4}));
    EXPECT_EQ(sprite->Pivot(), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->PixelsPerUnit(), 100.0f);
    EXPECT_FALSE(sprite->HasBorder());
    EXPECT_EQ(sprite->Texture()->GetPixel(3, 2), Pattern(8, 4).GetPixel(3, 2));
}

TEST_F(TextureFileTest, SpriteSettingsBesideThePngSetBorderPivotAndDensity)
{
    WritePng("Panel.png", Pattern(32, 32));
    WriteFile("Panel.sprite.json", R"({"border": [4, 5, 6, 7], "pivot": [0, 1], "pixelsPerUnit": 200})");
    std::string error;
    auto sprite = std::dynamic_pointer_cast<Sprite>(LoadSpriteFile(folder / "Panel.png", error));
    ASSERT_NE(sprite, nullptr) << error;
    EXPECT_EQ(sprite->Border(), (Vector4{4, 5, 6, 7}));
    EXPECT_EQ(sprite->Pivot(), (Vector2{0, 1}));
    EXPECT_EQ(sprite->PixelsPerUnit(), 200.0f);
    EXPECT_EQ(sprite->NativeSize(), (Vector2{16, 16}));
    EXPECT_EQ(sprite->BorderInCanvasUnits(), (Vector4{2, 2.5f, 3, 3.5f}));
}

TEST_F(TextureFileTest, BadSpriteSettingsFailNamingTheSettingsFileAndTheProblem)
{
    struct Case {
        std::string_view json;
        std::string_view expected;
    };
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {"[1, 2]", "expected an object"},
        {R"({"borders": [1, 1, 1, 1]})", "unknown key \"borders\""},
        {R"({"border": [1, 1, 1]})", "key \"border\": expected an array of 4 numbers"},
        {R"({"pivot": [0, "x"]})", "key \"pivot\": element 1 is not a number"},
        {R"({"pixelsPerUnit": 0})", "key \"pixelsPerUnit\": expected a positive number"},
        {R"({"border": [10, 0, 10, 0]})", "borders must be non-negative and fit the 16x16 image"},
    };
    WritePng("Bad.png", Pattern(16, 16));
    for (const Case& c : cases) {
        WriteFile("Bad.sprite.json", c.json);
        std::string error;
        EXPECT_EQ(LoadSpriteFile(folder / "Bad.png", error), nullptr) << c.json;
        EXPECT_NE(error.find("Bad.sprite.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST_F(TextureFileTest, UnreadableImagesFailWithAReason)
{
    WriteFile("Broken.png", "this is not a png");
    std::string error;
    EXPECT_EQ(LoadTextureFile(folder / "Broken.png", error), nullptr);
    EXPECT_NE(error.find("cannot decode the image"), std::string::npos) << error;

    error.clear();
    EXPECT_EQ(LoadSpriteFile(folder / "Missing.png", error), nullptr);
    EXPECT_FALSE(error.empty());

    WritePng("Fine.png", Pattern(1, 1));
    ImageDecoder::Install(nullptr);
    error.clear();
    EXPECT_FALSE(ImageDecoder::Current().EncodePng(Pattern(1, 1), folder / "Other.png", error));
    EXPECT_FALSE(fs::exists(folder / "Other.png"));
    error.clear();
    EXPECT_EQ(LoadTextureFile(folder / "Fine.png", error), nullptr);
    EXPECT_EQ(error, "no image decoder is installed");
}

TEST_F(TextureFileTest, PngFilesInTheResourcesFolderLoadAsSpritesForImages)
{
    RegisterUiTypes();
    RegisterUiAssetLoaders();
    ResourceCache resources(folder);
    fs::create_directories(folder / "Sprites");
    WritePng("Sprites/Panel.png", Pattern(20, 10));
    WriteFile("Sprites/Panel.sprite.json", R"({"border": [3, 3, 3, 3]})");
    WritePng("Sprites/Plain.png", Pattern(4, 4));
    fs::create_directories(folder / "Prefabs");
    WriteFile("Prefabs/Card.json", R"({"components": [
        {"type": "RectTransform", "sizeDelta": [40, 30]},
        {"type": "Image", "sprite": "Sprites/Panel", "imageType": "Sliced", "color": [1, 0, 0, 1]}]})");
    fs::create_directories(folder / "Fonts");
    WriteFile("Fonts/Regular.font.json",
              R"({"type": "Font", "file": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})");

    std::shared_ptr<Sprite> panel = Resources::Load<Sprite>("Sprites/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ResourcePath(), "Sprites/Panel");
    EXPECT_EQ(panel->Border(), (Vector4{3, 3, 3, 3}));
    EXPECT_EQ(panel->Texture()->GetPixel(19, 9), Pattern(20, 10).GetPixel(19, 9));
    EXPECT_EQ(Resources::Load<Sprite>("Sprites/Panel"), panel);
    // The settings file is not an asset of its own.
    EXPECT_EQ(Resources::LoadAll<Sprite>("Sprites").size(), 2u);
    EXPECT_TRUE(log->Messages(LogLevel::Error).empty());

    // The same file answers for its texture, which is the sprite's own.
    std::shared_ptr<Texture2D> texture = Resources::Load<Texture2D>("Sprites/Panel");
    EXPECT_EQ(texture, panel->Texture());
    EXPECT_EQ(texture->ResourcePath(), "Sprites/Panel");

    Image* image = Resources::Load<Image>("Prefabs/Card");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetSprite(), panel);
    EXPECT_EQ(image->Type(), ImageType::Sliced);
    EXPECT_EQ(image->BuildMesh().size(), 9u * 6u);
    std::shared_ptr<Font> font = Resources::Load<Font>("Fonts/Regular.font");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->File(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_TRUE(log->Messages(LogLevel::Error).empty());

    WriteFile("Sprites/Broken.png", "not an image");
    EXPECT_EQ(Resources::Load<Sprite>("Sprites/Broken"), nullptr);
    const auto errors = log->Messages(LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("Sprites/Broken.png"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("cannot decode the image"), std::string::npos) << errors[0];
    ResourceCache::ClearLoaders();
}

}  // namespace
