/*
 * Numbers the card kinds from 0, with -1 for none.
 */
#pragma once

namespace collection {

enum class CardType : int { None = -1, Cannon = 0, Mob = 1, Champion = 2 };

}  // namespace collection
