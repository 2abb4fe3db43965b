// A small content folder to publish (records, their texts in two locales,
// a picture and a mod file), the app's side of it (the shipped catalogue
// with one record fewer), the published folder, and a WebCatalogue stepped
// frame by frame until its check is over.
#pragma once

#include "app/catalogue/ModsContainer.h"
#include "app/webcatalogue/CataloguePublisher.h"
#include "app/webcatalogue/WebCatalogue.h"
#include "engine/data/Resources.h"
#include "engine/host/sdl/SdlImageDecoder.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Settings.h"
#include "engine/ui/ImageDecoder.h"
#include "support/AppFixture.h"
#include "support/CatalogueTestKey.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace apptest {

class WebCatalogueFixture : public AppFixture {
protected:
    WebCatalogueFixture()
    {
        engine::ImageDecoder::Install(std::make_unique<engine::SdlImageDecoder>());
        // The shipped catalogue: Alpha alone.
        WriteContent(temporary.Path(), {"Alpha"}, "first");
        localization = std::make_unique<engine::Localization>(
            engine::LocalizationSettings{temporary / "Localization", temporary / "data", "en", {}});
        localization->Initialize();
        Rt().Frame();
        // What gets published: Alpha and Beta.
        WriteContent(source, {"Alpha", "Beta"}, "first");
    }
    ~WebCatalogueFixture() override
    {
        catalogue.reset();
        engine::Settings::Reset();
    }

    static void WriteText(const std::filesystem::path& path, std::string_view text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // A content folder with the given records; `wording` goes into every
    // description, so that a change of it changes the strings shards.
    static void WriteContent(const std::filesystem::path& root, const std::vector<std::string>& ids,
                             const std::string& wording)
    {
        std::string list;
        std::string english;
        std::string german;
        for (const std::string& id : ids) {
            list += (list.empty() ? "\"ModsData/" : ", \"ModsData/") + id + "\"";
            WriteText(root / "Resources" / "ModsData" / (id + ".json"),
                      "{\"type\": \"ModData\", \"Id\": \"" + id +
                          "\", \"_modName\": {\"table\": \"Mods\", \"entry\": \"" + id +
                          ".Name\"}, \"_descriptionMod\": {\"table\": \"Mods\", \"entry\": \"" + id +
                          ".Description\"}, \"ModPath\": \"Mods/" + id +
                          ".shelfmod\", \"Icon\": \"Catalogue/Icons/Shared\", \"Kind\": \"Mods\"}");
            WriteText(root / "StreamingAssets" / "Mods" / (id + ".shelfmod"), "mod file of " + id);
            english += (english.empty() ? "" : ", ") + ("\"" + id + ".Name\": \"" + id + " in English\", \"" + id +
                                                        ".Description\": \"" + wording + " " + id + "\"");
            german += (german.empty() ? "" : ", ") + ("\"" + id + ".Name\": \"" + id + " auf Deutsch\", \"" + id +
                                                      ".Description\": \"" + wording + " " + id + " (de)\"");
        }
        WriteText(root / "Resources" / "ModsData" / "ModsContainer.json",
                  "{\"type\": \"ModsContainer\", \"_modsData\": [" + list + "]}");
        std::filesystem::create_directories(root / "Resources" / "Catalogue" / "Icons");
        std::filesystem::copy_file(
            std::filesystem::path(ADDONSHELF_CONTENT_DIR) / "Resources" / "Catalogue" / "Icons" / "CircuitHelpers.png",
            root / "Resources" / "Catalogue" / "Icons" / "Shared.png",
            std::filesystem::copy_options::overwrite_existing);
        WriteText(root / "Localization" / "Locales.json",
                  "{\"default\": \"en\", \"locales\": [\"en\", \"de\"], \"stringTables\": [\"Mods\"]}");
        WriteText(root / "Localization" / "Mods" / "en.json", "{\"entries\": {" + english + "}}");
        WriteText(root / "Localization" / "Mods" / "de.json", "{\"entries\": {" + german + "}}");
    }

    app::webcatalogue::PublishResult Publish(std::int64_t version, std::size_t perShard = 4000,
                                             std::string key = kTestCataloguePrivateKeyPem)
    {
        app::webcatalogue::PublishOptions options;
        options.contentFolder = source;
        options.outFolder = site;
        options.privateKeyPem = std::move(key);
        options.version = version;
        options.recordsPerShard = perShard;
        auto result = app::webcatalogue::Publish(options);
        EXPECT_EQ(result.error, "");
        Touch();
        return result;
    }

    // A web server's validators of a static file are its time (to the
    // second) and its size: a test that publishes twice within a second
    // moves the entry file's time on, as a later publication would.
    void Touch()
    {
        _touches += 10;
        std::error_code ignored;
        std::filesystem::last_write_time(site / "catalogue.json",
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(_touches),
                                         ignored);
    }

    app::webcatalogue::WebCatalogueOptions Options(const std::string& url) const
    {
        app::webcatalogue::WebCatalogueOptions options;
        options.dataFolder = temporary / "data";
        options.resourcesFolder = folder;
        options.url = url;
        options.publicKeyHex = kTestCataloguePublicKeyHex;
        options.stallTimeoutSeconds = 1.0;
        return options;
    }

    app::webcatalogue::WebCatalogue& Start(app::webcatalogue::WebCatalogueOptions options)
    {
        catalogue.reset();
        catalogue = std::make_unique<app::webcatalogue::WebCatalogue>(std::move(options));
        catalogue->LoadCached();
        // The cache is read on the worker; bounded.
        for (int i = 0; i < 20000 && catalogue->IsLoading(); ++i) {
            catalogue->Update(0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return *catalogue;
    }

    // Steps frames (with a short real pause, as transfers run on real
    // threads) until one more check is over; bounded.
    bool RunCheck()
    {
        const int before = catalogue->FinishedChecks();
        catalogue->RequestCheck();
        for (int i = 0; i < 20000; ++i) {
            catalogue->Update(0.0);
            Rt().Frame();
            if (catalogue->FinishedChecks() > before) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Selects a language and steps frames until its texts of the shown
    // catalogue are read; bounded.
    void SelectLocale(const std::string& code)
    {
        localization->SetSelectedLocale(engine::Locale(code));
        // The next frame notices it.
        catalogue->Update(0.0);
        for (int i = 0; i < 20000 && catalogue->IsReadingTexts(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            catalogue->Update(0.0);
        }
    }

    std::vector<std::string> ShownIds() const
    {
        std::vector<std::string> ids;
        if (auto container = engine::Resources::Load<app::ModsContainer>(app::ModsContainer::kResourcePath)) {
            const auto& records = container->Records();
            for (std::size_t i = 0; i < records->Count(); ++i) {
                ids.emplace_back(records->Columns().ids.At(i));
            }
        }
        return ids;
    }

    std::filesystem::path source = temporary / "source";
    std::filesystem::path site = temporary / "site";
    std::unique_ptr<engine::Localization> localization;
    std::unique_ptr<app::webcatalogue::WebCatalogue> catalogue;

private:
    int _touches = 0;
};

}  // namespace apptest
