// The desktop's share sheet for a link: "Copy link" puts it on the
// clipboard, "Send by e-mail" hands it to the desktop's mail program where
// one exists, "Cancel" closes the sheet.
#pragma once

#include <string>

namespace sdk::android::ShareSheet {

constexpr const char* kTemplate = "Prefabs/UI/Dialogs/ShareSheet";
constexpr const char* kMailProgram = "xdg-email";

// `title` replaces the sheet's own title when not empty.
void Show(const std::string& text, const std::string& title);

}  // namespace sdk::android::ShareSheet
