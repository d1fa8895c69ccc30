#pragma once
// While the local mediation stand-in shows a full-screen ad, the desktop covers the store with a
// test-ad screen: its kind and the seconds left.

namespace desktop {

void DrawTestAd();

}  // namespace desktop
