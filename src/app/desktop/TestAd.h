#pragma once
// While the local mediation stand-in shows a full-screen ad, the desktop covers the store with a
// test-ad screen: its kind, the seconds left and a close control where the kind allows one;
// a loaded banner is a strip at its place.

namespace desktop {

void DrawTestAd();

}  // namespace desktop
