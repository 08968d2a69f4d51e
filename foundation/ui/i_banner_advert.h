#pragma once
// The banner advert of the publisher SDK, as screens hide it.

namespace foundation {

class IBannerAdvert {
 public:
  virtual ~IBannerAdvert() = default;
  // Hides the banner if one is shown; nothing happens otherwise.
  virtual void HideBanner() = 0;
};

}  // namespace foundation
