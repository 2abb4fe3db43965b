#include "sdk/android/DialogTexts.h"

#include "engine/localization/Localization.h"

namespace sdk::android::DialogTexts {
namespace {

// The dialogs speak the app's language: the entry of the "Dialogs" table
// for the selected locale, or the English text when the tables are not
// there (yet).
std::string Localized(const char* entry, const char* english)
{
    return engine::Localization::CurrentText(kTable, entry, english);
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
    return Localized("LinkCopied", "Link copied");
}

std::string LinkNotCopied()
{
    return Localized("LinkNotCopied", "The link could not be copied.");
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
