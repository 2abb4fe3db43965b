// The texts of the Android side's dialogs, in one place.
#pragma once

#include <string>

namespace sdk::android::DialogTexts {

std::string Ok();
std::string ShareTitle();
std::string CopyLink();
std::string SendByMail();
std::string Cancel();
std::string LinkCopied();
std::string ReviewTitle();
std::string ReviewPrompt();
std::string NotNow();

}  // namespace sdk::android::DialogTexts
