/*
 * Sets the tagged log's threshold and hands text to the engine log; the header's templates test
 * the level before they call the Write functions, which print unconditionally.
 */
#include "foundation/log/game_log.h"

#include "engine/log/log.h"

namespace foundation {

void GameLog::Initialize(bool debugBuild) {
  m_LogLevel = debugBuild ? GameLogLevel::Info : GameLogLevel::Warning;
}

void GameLog::LogException(const std::exception& e) const {
  if (m_LogLevel != GameLogLevel::Disabled) engine::log::Error("{}", e.what());
}

void GameLog::WriteInfo(const std::string& text) {
  // Passed as an argument, so braces inside the message are not read as format fields.
  engine::log::Info("{}", text);
}
void GameLog::WriteWarning(const std::string& text) {
  engine::log::Warning("{}", text);
}
void GameLog::WriteError(const std::string& text) {
  engine::log::Error("{}", text);
}

}  // namespace foundation
