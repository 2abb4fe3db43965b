/*
 * Checks the path from a PNG file to a drawable sprite: pixel storage in Texture2D, decoding and
 * its refusals, the settings file beside an image, and loading through the resource cache. The
 * plain texture tests work in memory, while the file tests write images into a temporary folder
 * and load them back. Pixels are addressed from the bottom row but stored from the top row, which
 * the raw-data checks rely on. The image decoder and the asset loaders are global, so they are
 * installed for a test and removed afterwards.
 */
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

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace engine;
namespace fs = std::filesystem;

// A fresh folder under the system temporary directory, removed afterwards,
// with the SDL-backed decoder installed.
class TextureFileTest : public enginetest::EngineFixture {
protected:
    TextureFileTest() { ImageDecoder::Install(std::make_unique<SdlImageDecoder>()); }
    ~TextureFileTest() override { ImageDecoder::Install(nullptr); }

    // Binary mode keeps line ends and zero bytes as given. The stream closes on return, so the
    // contents are on disk before anything loads them.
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
                // The casts wrap values above 255: column 7 gives a red of 280 - 256 = 24.
                // Different factors for x and y make swapped or flipped axes show up as wrong
                // colours.
                texture.SetPixel(x, y,
                                 {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 50),
                                  static_cast<std::uint8_t>(255 - x * 10), static_cast<std::uint8_t>(60 + x + y * 7)});
            }
        }
        return texture;
    }

    // A failed ASSERT leaves only this helper, not the test that called it, which then goes on
    // without the file.
    void WritePng(const fs::path& file, const Texture2D& texture)
    {
        std::string error;
        ASSERT_TRUE(ImageDecoder::Current().EncodePng(texture, folder / file, error)) << error;
    }

    // Has to be declared before the path below, which is initialised from it. Its lifetime is that
    // of the fixture, so the folder is there for the whole test.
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
    // Pixels that were not written are transparent black.
    EXPECT_EQ(texture.GetPixel(1, 0), (Color32{0, 0, 0, 0}));
    // Bottom-left pixel is the first of the last stored row; top-right the
    // last of the first.
    const auto& raw = texture.RawData();
    ASSERT_EQ(raw.size(), 3u * 2u * 4u);
    // The red pixel is at the start of the second stored row, 3 pixels x 4 bytes in, with its
    // alpha at 15. The blue one is third in the first row, at byte 8, so its blue is at 10 and its
    // alpha at 11.
    EXPECT_EQ(raw[12], 255);
    EXPECT_EQ(raw[15], 255);
    EXPECT_EQ(raw[8 + 2], 255);
    EXPECT_EQ(raw[8 + 3], 128);

    std::vector<Color32> pixels(6);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = {static_cast<std::uint8_t>(i), 0, 0, 255};
    }
    // Whole arrays also run from the bottom row up: index 2 ends the bottom row and index 3 starts
    // the one above.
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
    // A clone is a texture of its own and not the loaded asset, so it doesn't carry a resource
    // path.
    EXPECT_TRUE(copy->ResourcePath().empty());
    EXPECT_EQ(copy->Width(), 2);
    EXPECT_EQ(copy->GetPixel(1, 1), (Color32{10, 20, 30, 40}));
    EXPECT_NE(copy->Revision(), before);

    original.SetPixel(1, 1, {1, 2, 3, 4});
    EXPECT_NE(original.Revision(), before);
    EXPECT_EQ(copy->GetPixel(1, 1), (Color32{10, 20, 30, 40}));

    // Starts with another size and format, to show that copying replaces both along with the
    // pixels.
    Texture2D target(5, 7, TextureFormat::RGB24);
    const std::uint64_t targetBefore = target.Revision();
    target.CopyFrom(original);
    EXPECT_EQ(target.Width(), 2);
    EXPECT_EQ(target.Height(), 2);
    EXPECT_EQ(target.Format(), TextureFormat::RGBA32);
    EXPECT_EQ(target.GetPixel(1, 1), (Color32{1, 2, 3, 4}));
    EXPECT_NE(target.Revision(), targetBefore);
}

// The scene revision stands for visible changes. A new texture is not on screen yet, so creating,
// decoding or cloning one must leave it alone, while writing a pixel moves it.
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
    // Three RGBA pixels need 12 bytes and only 8 are given, so the result is null rather than a
    // partly filled texture.
    EXPECT_EQ(Texture2D::FromRawData(3, 1, TextureFormat::RGBA32, bytes), nullptr);

    texture.SetPixel(0, 0, {1, 1, 1, 1});
    EXPECT_NE(SceneRevision::Current(), before);
}

// A channel the format doesn't store reads back as 255: RGB24 is opaque, and Alpha8 is white with
// the written alpha.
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

// Compares all four channels at partial alpha, so colours that were multiplied by alpha on the way
// would be noticed.
TEST_F(TextureFileTest, PngRoundTripKeepsSizeAndEveryPixel)
{
    const Texture2D written = Pattern(5, 3);
    WritePng("Pattern.png", written);

    std::string error;
    // The loader returns a general asset pointer. A failed load and an asset of the wrong type
    // both end up null here.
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

// With no settings file beside the image, the sprite covers the whole texture, has its pivot in
// the centre, 100 pixels per unit and no border.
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
    // At 200 pixels per unit, twice the default density, sizes are halved: 32 pixels become 16
    // units and a border of 5 becomes 2.5.
    EXPECT_EQ(sprite->NativeSize(), (Vector2{16, 16}));
    EXPECT_EQ(sprite->BorderInCanvasUnits(), (Vector4{2, 2.5f, 3, 3.5f}));
}

TEST_F(TextureFileTest, BadSpriteSettingsFailNamingTheSettingsFileAndTheProblem)
{
    struct Case {
        std::string_view json;
        std::string_view expected;
    };
    // The limits differ by stage: 1e400 is too big for a double and fails in the parser, while
    // 1e39 parses but is too big for a float and fails when the key is read. In the last case the
    // first and third borders each fit the 16 pixels, but together they take 20.
    const Case cases[] = {
        {"{not json", "invalid JSON at line 1, column 3: "},
        {"{\n  \"pivot\": [0, 1e400]\n}", "invalid JSON at line 2, column 20: number overflow"},
        {R"({"pivot": [1e39, 0]})", "key \"pivot\": element 0 (1e+39) is out of range"},
        {R"({"border": [0, 0, -1e39, 0]})", "key \"border\": element 2 (-1e+39) is out of range"},
        {R"({"pixelsPerUnit": 1e39})", "key \"pixelsPerUnit\": expected a positive number"},
        {"[1, 2]", "expected an object"},
        {R"({"borders": [1, 1, 1, 1]})", "unknown key \"borders\""},
        {R"({"border": [1, 1, 1]})", "key \"border\": expected an array of 4 numbers"},
        {R"({"pivot": [0, "x"]})", "key \"pivot\": element 1 is not a number"},
        {R"({"pixelsPerUnit": 0})", "key \"pixelsPerUnit\": expected a positive number"},
        {R"({"border": [10, 0, 10, 0]})", "borders must be non-negative and fit the 16x16 image"},
    };
    WritePng("Bad.png", Pattern(16, 16));
    for (const Case& c : cases) {
        // The image stays valid and only the settings change, so each failure comes from the
        // settings file, which the message must name.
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

    // Written while the decoder is still installed, because encoding goes through it too. The
    // later failure to load is then due to the missing decoder and not to the file.
    WritePng("Fine.png", Pattern(1, 1));
    // With nothing installed, Current() can still be called, and it refuses work with a reason.
    ImageDecoder::Install(nullptr);
    error.clear();
    EXPECT_FALSE(ImageDecoder::Current().EncodePng(Pattern(1, 1), folder / "Other.png", error));
    EXPECT_FALSE(fs::exists(folder / "Other.png"));
    error.clear();
    EXPECT_EQ(LoadTextureFile(folder / "Fine.png", error), nullptr);
    EXPECT_EQ(error, "no image decoder is installed");
}

// The signature and header chunk of a PNG claiming the given size; the
// header's checksum and the rest of the file are left out, since a size
// that is refused must never reach the decoder.
std::string PngHeader(std::uint32_t width, std::uint32_t height)
{
    // The length is given because the literal contains zero bytes, at which the string would
    // otherwise end. It covers 8 bytes of signature, 4 of chunk length and 4 of chunk type.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t value : {width, height}) {
        // PNG stores numbers with the highest byte first: 100000 is written as 00 01 86 a0.
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((value >> shift) & 0xffu));
        }
    }
    bytes += std::string("\x08\x06\0\0\0", 5);  // 8-bit RGBA
    bytes += std::string(4, '\0');              // checksum
    return bytes;
}

// A whole 1x1 bitmap in another format the image library reads.
std::string OneByOneBitmap()
{
    std::string bytes = "BM";
    // Bitmaps store the lowest byte first, the opposite of the PNG header above. The headers take
    // 14 + 40 = 54 bytes, where the pixels start, and the padded pixel brings the file to 58.
    auto add = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
        }
    };
    // File header: size, reserved, offset of the pixels.
    for (const auto& [value, size] : {std::pair{58u, 4},
                                      {0u, 4},
                                      {54u, 4},
                                      // Info header: size, 1x1, one plane, 24 bits, no compression,
                                      // 4 bytes of pixels, no resolution or palette.
                                      {40u, 4},
                                      {1u, 4},
                                      {1u, 4},
                                      {1u, 2},
                                      {24u, 2},
                                      {0u, 4},
                                      {4u, 4},
                                      {0u, 4},
                                      {0u, 4},
                                      {0u, 4},
                                      {0u, 4},
                                      // One red pixel (blue, green, red), padded to 4 bytes.
                                      {0xff0000u, 3},
                                      {0u, 1}}) {
        add(value, size);
    }
    return bytes;
}

// The expected messages show which check stops each file: the extension, the signature, the header
// chunk, the size, or the end chunk. The header built by PngHeader is enough to reach the size
// checks, so the huge images need no pixel data.
TEST_F(TextureFileTest, OnlyPngIsDecodedAndItsSizeIsCheckedFirst)
{
    struct Case {
        const char* file;
        std::string contents;
        const char* expected;
    };
    // The same bitmap is refused by its contents under a .png name and by its extension as .bmp.
    // The height or width of zero and the width of 2^31 must be read as unsigned and reported as
    // they stand. Short.png has a proper signature but only 20 bytes, fewer than a header needs.
    const Case cases[] = {
        // The library used to pick its decoder by content.
        {"Bitmap.png", OneByOneBitmap(), "not a PNG file"},
        {"Bitmap.bmp", OneByOneBitmap(), "only PNG images are read"},
        {"NoExtension", PngHeader(1, 1), "only PNG images are read"},
        // A zero-sized image passed a null pointer on; huge ones allocated
        // without bound.
        {"Empty.png", PngHeader(0, 0), "the image is 0x0: it has no pixels"},
        {"NoRows.png", PngHeader(16, 0), "the image is 16x0: it has no pixels"},
        {"Wide.png", PngHeader(100000, 1), "the image is 100000x1: larger than"},
        {"Huge.png", PngHeader(8000, 8000), "the image is 8000x8000: larger than"},
        {"Negative.png", PngHeader(0x80000000u, 4), "the image is 2147483648x4: larger than"},
        {"Short.png", PngHeader(1, 1).substr(0, 20), "not a PNG file"},
        {"NoHeader.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT\0\0\0\x01\0\0\0\x01", 24),
         "a PNG file without its header chunk"},
        {"Truncated.png", PngHeader(4, 4), "the PNG file is cut short: it has no end chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(c.file, c.contents);
        std::string error;
        EXPECT_EQ(LoadTextureFile(folder / c.file, error), nullptr);
        EXPECT_THAT(error, testing::HasSubstr(c.expected));
    }
    // A file cut off inside its data: the library's reader went on with
    // stale bytes and could inflate them for minutes.
    WritePng("Whole.png", Pattern(16, 16));
    std::string whole;
    {
        std::ifstream stream(folder / "Whole.png", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(stream), {});
    }
    // Cutting 12 bytes removes exactly the end chunk and leaves the image data whole, cutting 40
    // goes further back, and 45 bytes keep the 33 of the signature and header chunk plus 12 more.
    for (const std::size_t cut : {whole.size() - 12, whole.size() - 40, std::size_t{45}}) {
        SCOPED_TRACE(cut);
        WriteFile("Cut.png", whole.substr(0, cut));
        std::string error;
        EXPECT_EQ(LoadTextureFile(folder / "Cut.png", error), nullptr);
        EXPECT_THAT(error, testing::HasSubstr("the PNG file is cut short"));
    }
    // The same checks hold for bytes in memory.
    SdlImageDecoder decoder;
    // Kept in a named variable because the call below receives only a pointer and a length, which
    // must stay valid while it reads.
    const std::string header = PngHeader(0, 0);
    std::string error;
    EXPECT_EQ(decoder.DecodePng({reinterpret_cast<const std::uint8_t*>(header.data()), header.size()}, error), nullptr);
    EXPECT_THAT(error, testing::HasSubstr("it has no pixels"));
    EXPECT_EQ(decoder.DecodePng({}, error), nullptr);
    EXPECT_THAT(error, testing::HasSubstr("not a PNG file"));
}

TEST_F(TextureFileTest, PngFilesInTheResourcesFolderLoadAsSpritesForImages)
{
    // Prefabs are read by type name and files by loader, so both have to be registered before the
    // first load.
    RegisterUiTypes();
    RegisterUiAssetLoaders();
    // The files are written after the cache is created, so a load has to find what is in the
    // folder at that time.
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
    // A second load returns the same object, not an equal copy.
    EXPECT_EQ(Resources::Load<Sprite>("Sprites/Panel"), panel);
    // The settings file is not an asset of its own.
    EXPECT_EQ(Resources::LoadAll<Sprite>("Sprites").size(), 2u);
    EXPECT_TRUE(log->Messages(LogLevel::Error).empty());

    // The same file answers for its texture, which is the sprite's own.
    std::shared_ptr<Texture2D> texture = Resources::Load<Texture2D>("Sprites/Panel");
    // Sprite and texture requests for one path share a single decoded image, so a change to its
    // pixels shows in both.
    EXPECT_EQ(texture, panel->Texture());
    EXPECT_EQ(texture->ResourcePath(), "Sprites/Panel");

    Image* image = Resources::Load<Image>("Prefabs/Card");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetSprite(), panel);
    EXPECT_EQ(image->Type(), ImageType::Sliced);
    // A border on all sides cuts the image into a 3 x 3 grid, and each cell is two triangles of
    // three vertices: 54 in all.
    EXPECT_EQ(image->BuildMesh().size(), 9u * 6u);
    // Only the last extension is dropped from a resource path, so ".font" stays part of it.
    std::shared_ptr<Font> font = Resources::Load<Font>("Fonts/Regular.font");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->File(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_TRUE(log->Messages(LogLevel::Error).empty());

    // Through the cache a failed load gives null and logs the reason with the file's name, as
    // there is no error argument to return it in.
    WriteFile("Sprites/Broken.png", "not an image");
    EXPECT_EQ(Resources::Load<Sprite>("Sprites/Broken"), nullptr);
    const auto errors = log->Messages(LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("Sprites/Broken.png"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("cannot decode the image"), std::string::npos) << errors[0];
    // The loaders registered above are global, and later tests should not find them in place.
    ResourceCache::ClearLoaders();
}

}  // namespace
