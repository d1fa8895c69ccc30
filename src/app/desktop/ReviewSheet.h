#pragma once
// While the game's review flow is launched, the desktop shows the review sheet a phone's store
// would put up: a small dialog over the game until the local review service ends the flow.

namespace desktop {

void DrawReviewSheet();

}  // namespace desktop
