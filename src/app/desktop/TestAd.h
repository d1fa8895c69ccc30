#pragma once
// While the local mediation stand-in shows a full-screen ad, the desktop covers the store with a
// test-ad screen: its kind, the seconds left and a close control where the kind allows one;
// a loaded banner is a strip at its place.

namespace desktop {

void DrawTestAd();

// The screen's strips the banners shown cover, in the HUD model's pixels (`pixelScale` model
// pixels to a screen point): the HUD is laid out between them (Screen::reservedTop/Bottom).
void ReserveBannerStrips(float pixelScale);

}  // namespace desktop
