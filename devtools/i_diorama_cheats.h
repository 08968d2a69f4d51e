#pragma once
// Developer values of the base building. All are false or 0 unless a developer sets them; a
// build without developer tools uses the defaults.

namespace devtools {

class IDioramaCheats {
 public:
  virtual ~IDioramaCheats() = default;
  virtual bool ShouldStartAtConcreteDiorama() const { return false; }
  virtual int StartingDioramaIndex() const { return 0; }
  virtual int ExtraStartingResources() const { return 0; }
  virtual int ExtraCollectedResourcesWhenEnteringMainMenu() const { return 0; }
  virtual void SetExtraCollectedResourcesWhenEnteringMainMenu(int) {}
  virtual bool ShouldGoToNextDiorama() const { return false; }
  virtual void SetShouldGoToNextDiorama(bool) {}
};

// The values of a build without developer tools.
class NullDioramaCheats final : public IDioramaCheats {};

}  // namespace devtools
