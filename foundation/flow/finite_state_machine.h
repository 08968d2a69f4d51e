#pragma once
// The minimal state machine of the game flow and of the level states. It owns nothing: the
// states belong to whoever created them.
//
// A request for the state that is already current is ignored (no exit, no enter). Otherwise
// the old state is left, the new one recorded, then entered; because it is recorded before its
// OnEnter runs, a state may request the next transition from inside its own OnEnter (it is
// then left again and the outer request simply returns).

#include "foundation/flow/i_state.h"

namespace foundation {

class FiniteStateMachine {
 public:
  void SetCurrentState(IState* state);
  void SetCurrentState(IState& state) { SetCurrentState(&state); }
  // Leaves the current state (when there is one) and clears it.
  void Stop();
  IState* CurrentState() const { return m_CurrentState; }

 private:
  IState* m_CurrentState = nullptr;
};

}  // namespace foundation
