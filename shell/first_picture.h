#pragma once

#include <functional>

class QWidget;

namespace padwright {

// Runs work once, after the shown window's first picture has been painted and put on the
// screen: what the window does not need to show itself waits until it is there. Without a
// native window yet, at the next turn of the event loop.
void afterFirstPicture(QWidget &window, std::function<void()> work);

} // namespace padwright
