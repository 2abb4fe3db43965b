/*
 * Builds the share dialog for one link and queues it, with button actions that run later, after
 * the sheet has closed.
 */
#include "sdk/android/ShareSheet.h"

#include "engine/core/Log.h"
#include "engine/platform/Desktop.h"
#include "engine/ui/Notice.h"
#include "sdk/android/DialogQueue.h"
#include "sdk/android/DialogTexts.h"

namespace sdk::android::ShareSheet {

void Show(const std::string& text, const std::string& title)
{
    DialogSpec spec;
    spec.kind = "share";
    spec.templatePath = kTemplate;
    spec.message = text;
    spec.texts = {{"Panel/Title", title.empty() ? DialogTexts::ShareTitle() : title},
                  {"Panel/Link", text},
                  {"Panel/CopyLink", DialogTexts::CopyLink()},
                  {"Panel/Mail", DialogTexts::SendByMail()},
                  {"Panel/Cancel", DialogTexts::Cancel()}};
    // The text is captured by copy, because Show has long returned when the button is pressed.
    spec.buttons.emplace_back("Panel/CopyLink", [text] {
        std::string error;
        if (engine::Desktop::SetClipboardText(text, error)) {
            // The notice logs its text too.
            engine::Notice::Show(DialogTexts::LinkCopied());
        } else {
            engine::Log::ErrorFormat("cannot copy the link: {}", error);
            engine::Notice::Show(DialogTexts::LinkNotCopied());
        }
    });
    // Looked up each time a sheet is built. Without the mail program the button gets no action and
    // its part of the template is hidden, though its label is still filled in.
    if (engine::Desktop::HasProgram(kMailProgram)) {
        spec.buttons.emplace_back("Panel/Mail", [text] {
            const auto result = engine::Desktop::Launch({kMailProgram, "--body", text});
            if (result.outcome != engine::LaunchOutcome::Started) {
                engine::Log::ErrorFormat("cannot send the link by e-mail: {}", result.message);
            }
        });
    } else {
        spec.hidden.push_back("Panel/Mail");
    }
    spec.buttons.emplace_back("Panel/Cancel", [] {});
    // A template that cannot be loaded throws from here to the caller of Show.
    DialogQueue::Push(std::move(spec));
}

}  // namespace sdk::android::ShareSheet
