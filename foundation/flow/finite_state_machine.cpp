/*
 * Switches states by leaving the old one while it is still current; Stop clears the pointer first,
 * so OnExit sees none.
 */
#include "foundation/flow/finite_state_machine.h"

namespace foundation {

void FiniteStateMachine::SetCurrentState(IState* state) {
  if (state == m_CurrentState) return;
  if (m_CurrentState) m_CurrentState->OnExit();
  m_CurrentState = state;
  if (state) state->OnEnter();
}

void FiniteStateMachine::Stop() {
  IState* current = m_CurrentState;
  m_CurrentState = nullptr;
  if (current) current->OnExit();
}

}  // namespace foundation
