#pragma once
// The main-menu screen. Empty until the home screen work fills it; showing it is what the main
// menu state does.

#include "foundation/ui/ui_screen.h"

namespace home {

class MainMenuScreen : public foundation::UIScreen<> {};

}  // namespace home
