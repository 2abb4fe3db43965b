/*
 * Sends pointer events through the running app and checks the click sound, the mute button's look
 * and the spark left by a touch. The fixture writes its own images, sound and templates, then
 * spawns the audio controller, the touch effect and the mute button. Sounds go to a null backend
 * that records what was played, so tests count plays instead of hearing them. Input is queued and
 * takes effect in the next frame, which makes frame counts part of each test.
 */
#include "support/AppFixture.h"

#include "app/pages/AudioContoller.h"
#include "app/pages/ClickParticleSystem.h"
#include "app/pages/MuteButton.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/host/sdl/SdlImageDecoder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace {

using engine::GameObject;

// A mono 16-bit WAV of `samples` silent samples.
void WriteWav(const std::filesystem::path& path, std::uint32_t samples)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The size counts everything after this field: 36 bytes of remaining headers plus two bytes a
    // sample. For 441 samples that is 36 + 882 = 918.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    // Bytes per second: 22050 samples of 2 bytes each, so this changes together with the rate
    // above it.
    u32(44100);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        u16(0);
    }
}

class TouchFeedbackTest : public apptest::AppFixture {
protected:
    // The order matters: WritePng encodes through the installed decoder, and the loaders, files
    // and templates must be in place before the first Spawn loads them.
    TouchFeedbackTest()
    {
        engine::RegisterAudioAssetLoaders();
        engine::ImageDecoder::Install(std::make_unique<engine::SdlImageDecoder>());
        engine::Audio::SetBackend(std::make_unique<engine::NullAudioBackend>());
        WritePng("Sprites/On.png", engine::Color32{0, 255, 0, 255});
        WritePng("Sprites/Off.png", engine::Color32{255, 0, 0, 255});
        WriteWav(folder / "Audio/Click.wav", 441);
        Write("Prefabs/Audio.json", R"({"name": "Audio", "components": [
            {"type": "AudioSource"}, {"type": "AudioContoller", "_buttonClip": "Audio/Click"}]})");
        Write("Prefabs/Spark.json", R"({"name": "Spark", "components": [
            {"type": "ParticleEffect", "count": 6, "lifetime": 0.3}]})");
        Write("Prefabs/Touch.json", R"({"name": "Touch", "components": [
            {"type": "ClickParticleSystem", "_particleSystem": {"template": "Prefabs/Spark"}}]})");
        Write("Prefabs/Mute.json", R"({"name": "Mute", "components": [
            {"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"}, {"type": "Button"},
            {"type": "MuteButton", "_onState": "Sprites/On", "_offState": "Sprites/Off", "_image": "",
             "_background": "Background", "_onColor": "#5bbf4a", "_offColor": "#7d8a99"}], "children": [
            {"name": "Background", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})");

        GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
        Spawn("Prefabs/Audio", nullptr);
        Spawn("Prefabs/Touch", nullptr);
        mute = &Spawn("Prefabs/Mute", canvas);
        // The mute test reads the button's colours before running any frame of its own, so the
        // spawned objects get their first frame here.
        Rt().Frame();
    }
    // The backend is set through a static call and outlasts the fixture, so a fresh one replaces
    // the one holding this test's plays.
    ~TouchFeedbackTest() override { engine::Audio::SetBackend(std::make_unique<engine::NullAudioBackend>()); }

    // GoogleTest's fatal assertions need a function returning void and can't stand in a
    // constructor, which is why the check lives here. One flat colour per image lets a single
    // pixel tell the two sprites apart.
    void WritePng(const std::string& relative, engine::Color32 color) const
    {
        auto texture = std::make_shared<engine::Texture2D>(8, 8);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                texture->SetPixel(x, y, color);
            }
        }
        std::filesystem::create_directories((folder / relative).parent_path());
        std::string error;
        ASSERT_TRUE(engine::ImageDecoder::Current().EncodePng(*texture, folder / relative, error)) << error;
    }

    // Paths are given without the .json under which the template was written. The result is a new
    // instance, not the loaded template.
    GameObject& Spawn(const std::string& path, GameObject* parent)
    {
        GameObject* original = engine::Resources::Load<GameObject>(path);
        EXPECT_NE(original, nullptr) << path;
        return engine::Instantiate(*original, parent);
    }

    // Down in one frame, up in the next, at a screen point.
    void Tap(engine::Vector2 at)
    {
        Rt().GetInput().QueuePointerDown(at);
        Rt().Frame();
        Rt().GetInput().QueuePointerUp(at);
        Rt().Frame();
    }
    // The centre of the 1080 by 1920 canvas. The 200 by 200 button covers x 440 to 640 and y 860
    // to 1060 there, so (100, 100) below lies well outside it.
    void TapMute() { Tap({540, 960}); }
    void TapEmptySpace() { Tap({100, 100}); }

    std::size_t Clicks() const { return engine::Audio::Recorder()->CountOf("Audio/Click"); }
    // Tells which state is shown from the sprite's first pixel: green for on, red for off. Without
    // a sprite it returns a default colour instead of following a null pointer.
    engine::Color32 MuteColor() const
    {
        const auto sprite = mute->GetComponent<engine::Image>()->GetSprite();
        return sprite ? sprite->Texture()->GetPixel(0, 0) : engine::Color32{};
    }
    engine::Color BackgroundColor() const
    {
        return mute->Find("Background")->GetComponent<engine::Image>()->GetColor();
    }
    // Matches by exact name over the whole scene, so it relies on instances keeping the template's
    // name and on nothing else being called Spark.
    std::size_t SparkCount()
    {
        std::size_t count = 0;
        for (GameObject* object : Rt().GetScene().AllObjects()) {
            count += object->Name() == "Spark" ? 1 : 0;
        }
        return count;
    }

    GameObject* mute = nullptr;
};

TEST_F(TouchFeedbackTest, EveryTouchClicksEvenOutsideAnyButton)
{
    TapEmptySpace();
    TapEmptySpace();
    EXPECT_EQ(Clicks(), 2u);
    EXPECT_FALSE(app::AudioContoller::Instance()->Mute());
}

TEST_F(TouchFeedbackTest, MutingIsHeardOnceAndUnmutingIsSilent)
{
    // The template gives six-digit colours, which count as fully opaque, hence the added ff.
    const engine::Color on = engine::Color::FromHex(0x5bbf4aff);
    const engine::Color off = engine::Color::FromHex(0x7d8a99ff);
    EXPECT_EQ(MuteColor(), (engine::Color32{0, 255, 0, 255})) << "shows the on state from the start";
    EXPECT_EQ(BackgroundColor(), on);
    // Whether a tap clicks depends on the mute state before the tap changes it. Over the four taps
    // of this test the count therefore runs 1, 1, 1, 2.
    TapMute();
    EXPECT_EQ(Clicks(), 1u) << "the press that mutes still clicks";
    EXPECT_TRUE(app::AudioContoller::Instance()->Mute());
    EXPECT_EQ(MuteColor(), (engine::Color32{255, 0, 0, 255}));
    EXPECT_EQ(BackgroundColor(), off);
    TapEmptySpace();
    EXPECT_EQ(Clicks(), 1u);
    TapMute();
    EXPECT_EQ(Clicks(), 1u) << "the press that unmutes is silent";
    EXPECT_FALSE(app::AudioContoller::Instance()->Mute());
    EXPECT_EQ(MuteColor(), (engine::Color32{0, 255, 0, 255}));
    EXPECT_EQ(BackgroundColor(), on);
    TapEmptySpace();
    EXPECT_EQ(Clicks(), 2u);
}

TEST_F(TouchFeedbackTest, EachTouchLeavesASparkThatIsGoneAfterFourTenths)
{
    Rt().GetInput().QueuePointerDown({300, 300});
    Rt().Frame();
    EXPECT_EQ(SparkCount(), 1u);
    Rt().GetInput().QueuePointerUp({300, 300});
    Rt().Frame();
    Rt().GetInput().QueuePointerDown({600, 600});
    Rt().Frame();
    EXPECT_EQ(SparkCount(), 2u) << "rapid touches overlap";
    // The first spark is two frames old by now, so 22 more make it 24 frames, or 0.4 s. The second
    // is then 22 frames old and needs the last two. The template's particles live 0.3 s, so the
    // object outlasts them.
    Rt().RunFor(0.4 - 2.0 / 60.0);
    EXPECT_EQ(SparkCount(), 1u) << "the first is gone 0.4 s after its touch";
    Rt().RunFor(2.0 / 60.0);
    EXPECT_EQ(SparkCount(), 0u);
}

}  // namespace
