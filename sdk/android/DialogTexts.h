// The texts of the Android side's dialogs, in one place, in the app's
// selected language (the "Dialogs" table of the localization tables).
#pragma once

#include <string>

namespace sdk::android::DialogTexts {

inline constexpr const char* kTable = "Dialogs";

std::string Ok();
std::string ShareTitle();
std::string CopyLink();
std::string SendByMail();
std::string Cancel();
std::string LinkCopied();
std::string LinkNotCopied();
std::string ReviewTitle();
std::string ReviewPrompt();
std::string NotNow();

}  // namespace sdk::android::DialogTexts
