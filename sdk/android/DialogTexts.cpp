#include "sdk/android/DialogTexts.h"

namespace sdk::android::DialogTexts {

std::string Ok()
{
    return "OK";
}

std::string ShareTitle()
{
    return "Share with";
}

std::string CopyLink()
{
    return "Copy link";
}

std::string SendByMail()
{
    return "Send by e-mail";
}

std::string Cancel()
{
    return "Cancel";
}

std::string LinkCopied()
{
    return "Link copied";
}

std::string ReviewTitle()
{
    return "Enjoying Addon Shelf?";
}

std::string ReviewPrompt()
{
    return "Tap a star to rate it.";
}

std::string NotNow()
{
    return "Not now";
}

}  // namespace sdk::android::DialogTexts
