// The language carousel: one flag per available locale, in the layer's list
// order, starting on the selected locale's flag; from then on every change
// of the carousel's current item selects that item's locale for the whole
// app (and the layer remembers the choice).
#pragma once

#include "app/catalogue/FixedScrollRect.h"
#include "app/language/LanguageScrollImage.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace app {

class LanguageScroll : public engine::Component {
public:
    // Builds one flag per available locale under the carousel's content and
    // completes when every flag shows its picture.
    engine::Task<> CreateFlags();
    // Puts the carousel on the selected locale's flag without animation.
    void ChangeLanguageToActual();
    // Selects the locale at `index` of the available list; a failure is
    // logged and the language stays.
    void SetLanguage(int index);
    // Whether start-up has finished and swiping now selects languages.
    bool IsListening() const { return _nowChildChanged.IsActive(); }

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Task<> StartUp();

    engine::Ref<LanguageScrollImage> _flagTemplate;
    engine::Ref<FixedScrollRect> _scrollRect;
    engine::ScopedSubscription _nowChildChanged;
};

}  // namespace app
