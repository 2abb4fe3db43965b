/*
 * Forwards each request to whatever answerer the installed finder returns at that moment; no
 * answerer pointer is kept between calls, so one that went away is not called.
 */
#include "app/pages/AdRequests.h"

namespace app::AdRequests {
namespace {
FindAnswerer g_findAnswerer = nullptr;

IPageAdRequests* Answerer()
{
    return g_findAnswerer != nullptr ? g_findAnswerer() : nullptr;
}
}  // namespace

void SetAnswerer(FindAnswerer find)
{
    g_findAnswerer = find;
}

void InterstitialAfterPageHide()
{
    if (IPageAdRequests* answerer = Answerer()) {
        answerer->InterstitialAfterPageHide();
    }
}

void RewardedBeforeMod()
{
    if (IPageAdRequests* answerer = Answerer()) {
        answerer->RewardedBeforeMod();
    }
}

}  // namespace app::AdRequests
