#pragma once
// One state of a FiniteStateMachine: entered, then left.

namespace foundation {

class IState {
 public:
  virtual ~IState() = default;
  virtual void OnEnter() = 0;
  virtual void OnExit() = 0;
};

}  // namespace foundation
