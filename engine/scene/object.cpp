#include "engine/scene/object.h"

#include <atomic>

namespace engine {

namespace {
std::uint64_t NextInstanceId() {
  // Identity only: never reused, carries no state of the game.
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}
}  // namespace

Object::Object()
    : m_Control(std::make_shared<detail::ObjectControl>()), m_InstanceId(NextInstanceId()) {
  m_Control->object = this;
}

Object::~Object() {
  m_Control->object = nullptr;
}

}  // namespace engine
