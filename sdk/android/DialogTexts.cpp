#include "sdk/android/DialogTexts.h"

#include "engine/localization/Localization.h"

namespace sdk::android::DialogTexts {
namespace {

// The dialogs speak the app's language: the entry of the "Dialogs" table
// for the selected locale, or the English text when the tables are not
// there (yet).
std::string Localized(const char* entry, const char* english)
{
    if (const engine::Localization* localization = engine::Localization::Current();
        localization != nullptr && localization->IsInitialized()) {
        if (auto text = localization->FindString(kTable, entry)) {
            return *text;
        }
    }
    return english;
}

}  // namespace

std::string Ok()
{
    return Localized("Ok", "OK");
}

std::string ShareTitle()
{
    return Localized("ShareTitle", "Share with");
}

std::string CopyLink()
{
    return Localized("CopyLink", "Copy link");
}

std::string SendByMail()
{
    return Localized("SendByMail", "Send by e-mail");
}

std::string Cancel()
{
    return Localized("Cancel", "Cancel");
}

std::string LinkCopied()
{
    // A log line, not shown to the user: always in English.
    return "Link copied";
}

std::string ReviewTitle()
{
    return Localized("ReviewTitle", "Enjoying Addon Shelf?");
}

std::string ReviewPrompt()
{
    return Localized("ReviewPrompt", "Tap a star to rate it.");
}

std::string NotNow()
{
    return Localized("NotNow", "Not now");
}

}  // namespace sdk::android::DialogTexts
