/*
 * Show asks for the banner, then runs the optional callback, then plays its animation; Hide only
 * plays one.
 */
#include "widgets/NPopup.h"

#include "ads/NAdManager.h"

void NPopup::Show() {
    if (NAdManager* ads = NAdManager::Instance()) ads->ShowAdmobBanner();
    if (popupOpen) popupOpen();
    if (platform::Animator* a = animator.Get()) a->Play("Show");
}

void NPopup::Hide() {
    if (platform::Animator* a = animator.Get()) a->Play("Hide");
}
