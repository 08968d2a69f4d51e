#pragma once
// A value whose every assignment raises OnValueChanged, also when the value did not change.

#include "engine/event.h"

namespace foundation {

template <class T>
class ValueWithEvent {
 public:
  ValueWithEvent() = default;
  explicit ValueWithEvent(T value) : m_Value(std::move(value)) {}

  const T& Value() const { return m_Value; }
  void SetValue(T value) {
    m_Value = std::move(value);
    OnValueChanged.Invoke(m_Value);
  }

  engine::Event<void(const T&)> OnValueChanged;

 private:
  T m_Value{};
};

}  // namespace foundation
