// The raycaster walks only the subtrees whose kept box may hold the point.
// Each case changes the scene after the draw pass kept its boxes (a scroll,
// a move, a resize, a rotation, an activation) and checks that the hits are
// those of a test of every graphic in the scene, in the same order.
#include "UiEventFixture.h"

#include "engine/core/Scene.h"
#include "engine/render/DrawList.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/TextLabel.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace engine;
using enginetest::UiEventFixture;
using Lines = std::vector<std::string>;

// Every graphic of the scene that the point hits, tested one by one in
// hierarchy order, topmost first: what a walk without boxes finds.
Lines EveryGraphicHit(Vector2 point)
{
    struct Hit {
        std::string name;
        int order;
        int index;
    };
    std::vector<Hit> hits;
    int index = 0;
    std::function<void(GameObject&, const Canvas*)> visit = [&](GameObject& object, const Canvas* canvas) {
        if (!object.ActiveSelf()) {
            return;
        }
        if (const Canvas* own = object.GetComponent<Canvas>()) {
            canvas = own;
        }
        for (Graphic* graphic : object.GetComponents<Graphic>()) {
            const int at = index++;
            if (canvas != nullptr && canvas->IsEnabled() && graphic->IsRaycastTarget() &&
                graphic->IsRaycastHit(point) && CanvasGroup::EffectiveBlocksRaycasts(object)) {
                hits.push_back({object.Name(), canvas->EffectiveSortingOrder(), at});
            }
        }
        for (const auto& child : object.Children()) {
            visit(*child, canvas);
        }
    };
    for (const auto& root : Runtime::Current().GetScene().Roots()) {
        visit(*root, nullptr);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.order != b.order ? a.order > b.order : a.index > b.index;
    });
    Lines names;
    for (const Hit& hit : hits) {
        names.push_back(hit.name);
    }
    return names;
}

// The scene every case starts from: a long list of rows (a button with a
// label each) in a masked viewport, a rotated and scaled panel with a child
// that reaches out of it, a label whose text spills past its rect, a
// hidden box, and a raised canvas.
struct Scene {
    GameObject* viewport = nullptr;
    GameObject* content = nullptr;
    std::vector<GameObject*> rows;
    GameObject* turned = nullptr;
    GameObject* outside = nullptr;
    GameObject* spill = nullptr;
    GameObject* hidden = nullptr;
    GameObject* raised = nullptr;
};

struct RaycastCase {
    const char* name;
    // Changes the scene after the draw pass kept its boxes.
    std::function<void(Scene&)> change;
    Vector2 point;
    Lines expected;
};

void PrintTo(const RaycastCase& c, std::ostream* out)
{
    *out << c.name;
}

Vector2 Centre()
{
    return {540.0f, 960.0f};
}

RectTransform& RectOf(GameObject& object)
{
    return static_cast<RectTransform&>(object.GetTransform());
}

const RaycastCase kRaycastCases[] = {
    {"ARowInView", nullptr, Centre() + Vector2{0, 590}, {"Label0", "Row0", "Viewport"}},
    {"ARowFarDownTheListOutOfViewIsMasked", nullptr, Centre() + Vector2{0, -700}, {}},
    {"AfterAScrollTheRowThatCameIntoView",
     [](Scene& s) {
         RectOf(*s.content).SetAnchoredPosition({0, 100 * 40});
     },
     Centre() + Vector2{0, 590},
     {"Label40", "Row40", "Viewport"}},
    {"ARowMovedAfterTheBoxesWereKept",
     [](Scene& s) {
         RectOf(*s.rows[70]).SetAnchoredPosition({0, 290});
     },
     Centre() + Vector2{0, 590},
     {"Label70", "Row70", "Label0", "Row0", "Viewport"}},
    {"AViewportResizedAfterTheBoxesWereKept",
     [](Scene& s) {
         RectOf(*s.viewport).SetSizeDelta({400, 1400});
     },
     Centre() + Vector2{-250, 590},
     {}},
    {"AChildReachingOutOfItsTurnedParent", nullptr, Centre() + Vector2{-324, -799}, {"Outside"}},
    {"TheTurnedPanelItself", nullptr, Centre() + Vector2{-300, -600}, {"Turned"}},
    {"TurnedFurtherAfterTheBoxesWereKept",
     [](Scene& s) { s.turned->GetTransform().SetLocalRotationZ(0.0f); },
     Centre() + Vector2{-324, -799},
     {}},
    {"ScaledUpAfterTheBoxesWereKept",
     [](Scene& s) {
         s.turned->GetTransform().SetLocalScale({1.5f, 1.5f, 1.0f});
     },
     Centre() + Vector2{-336, -898},
     {"Outside"}},
    {"ASpillingLabelIsHitOnlyInItsRect", nullptr, Centre() + Vector2{380, -500}, {}},
    {"ASpillingLabelInItsRect", nullptr, Centre() + Vector2{320, -500}, {"Spill"}},
    {"AHiddenBoxShownAfterTheBoxesWereKept",
     [](Scene& s) { s.hidden->SetActive(true); },
     Centre() + Vector2{300, -800},
     {"Hidden"}},
    {"ARaisedCanvasIsOnTopOfWhatCameBefore",
     nullptr,
     Centre() + Vector2{300, 300},
     {"Raised", "Label3", "Row3", "Viewport"}},
    {"AnEmptySpot", nullptr, Centre() + Vector2{500, -940}, {}},
};

class RaycastSceneTest : public UiEventFixture {
protected:
    RaycastSceneTest()
    {
        s.viewport = &Box("Viewport", *canvas, {0, 300}, {1000, 800});
        s.viewport->AddComponent<RectMask>();
        s.content = &Box("Content", *s.viewport, {}, {1000, 100}, false);
        for (int i = 0; i < 200; ++i) {
            GameObject& row = Box("Row" + std::to_string(i), *s.content, {0, 290.0f - 100.0f * i}, {900, 90});
            GameObject& label = GameObject::Create("Label" + std::to_string(i), &row);
            label.AddComponent<RectTransform>().SetSizeDelta({800, 60});
            label.AddComponent<TextLabel>().SetText("Row " + std::to_string(i));
            s.rows.push_back(&row);
        }
        s.turned = &Box("Turned", *canvas, {-300, -600}, {200, 200});
        s.turned->GetTransform().SetLocalRotationZ(30.0f);
        s.outside = &Box("Outside", *s.turned, {-120, -160}, {60, 60});
        s.spill = &Box("Spill", *canvas, {300, -500}, {100, 80}, false);
        auto& text = s.spill->AddComponent<TextLabel>();
        text.SetWordWrapping(false);
        text.SetText("a label much longer than its rect");
        s.hidden = &Box("Hidden", *canvas, {300, -800}, {100, 100});
        s.hidden->SetActive(false);
        s.raised = &Box("RaisedCanvas", *canvas, {300, 300}, {200, 200}, false);
        s.raised->AddComponent<Canvas>().SetSortingOrder(4);
        s.raised->GetComponent<Canvas>()->SetOverrideSorting(true);
        Box("Raised", *s.raised, {}, {100, 100});
        Rt().Frame();
        // The draw pass keeps the boxes the raycaster reads.
        DrawList::Collect(Rt().GetScene());
    }

    Scene s;
};

class RaycasterTest : public RaycastSceneTest, public testing::WithParamInterface<RaycastCase> {};

TEST_P(RaycasterTest, HitsAreThoseOfEveryGraphicTestedInTurn)
{
    const RaycastCase& c = GetParam();
    EXPECT_EQ(Names(Raycaster::RaycastAll(c.point)), EveryGraphicHit(c.point));
    if (c.change) {
        c.change(s);
    }
    EXPECT_EQ(Names(Raycaster::RaycastAll(c.point)), c.expected);
    EXPECT_EQ(Names(Raycaster::RaycastAll(c.point)), EveryGraphicHit(c.point));
}

INSTANTIATE_TEST_SUITE_P(Cases, RaycasterTest, testing::ValuesIn(kRaycastCases),
                         [](const testing::TestParamInfo<RaycastCase>& test) { return std::string(test.param.name); });

TEST_F(RaycastSceneTest, AGridOverTheWholeScreenFindsWhatEveryGraphicTestedInTurnFinds)
{
    // Once with the boxes kept, once after a scroll and a turn made them
    // stale.
    for (int pass = 0; pass < 2; ++pass) {
        for (float y = 0.0f; y <= 1920.0f; y += 37.0f) {
            for (float x = 0.0f; x <= 1080.0f; x += 37.0f) {
                ASSERT_EQ(Names(Raycaster::RaycastAll({x, y})), EveryGraphicHit({x, y})) << x << "," << y;
            }
        }
        RectOf(*s.content).SetAnchoredPosition({0, 1234});
        s.turned->GetTransform().SetLocalRotationZ(-60.0f);
    }
}

}  // namespace
