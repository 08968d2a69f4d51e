#pragma once
// The loading screen as the features that hide work behind it see it: shown with a callback
// that runs once its show animation has ended (the view is covered), then hidden.

#include <functional>

namespace foundation {

class ILoadingScreen {
 public:
  virtual ~ILoadingScreen() = default;
  // Opens and shows the screen; `onShown` runs once it covers the view. Showing while already
  // open still calls `onShown` once the screen covers the view.
  virtual void Show(std::function<void()> onShown) = 0;
  virtual void Hide() = 0;
  virtual bool IsOpen() const = 0;
};

}  // namespace foundation
