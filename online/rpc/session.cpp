/*
 * Turns token text into a ClientSession by decoding the claims between its first two dots.
 * FromAnswer goes through Restore first and then adds the refresh token and the created flag,
 * which stay empty and false in a session restored from a stored token.
 */
#include "online/rpc/session.h"

#include <nlohmann/json.hpp>

#include "engine/json/base64.h"
#include "online/rpc/nakama_http_records.h"

namespace online::rpc {

std::optional<ClientSession> ClientSession::Restore(const std::string& token) {
  const std::size_t first = token.find('.');
  // Without a first dot npos is carried over, because first + 1 would wrap to 0 and search from
  // the start.
  const std::size_t second = first == std::string::npos ? first : token.find('.', first + 1);
  if (second == std::string::npos) return std::nullopt;
  const std::optional<std::string> payload =
      engine::json::Base64UrlDecode(std::string_view(token).substr(first + 1, second - first - 1));
  if (!payload) return std::nullopt;
  // With exceptions off, bad JSON gives a discarded value, which the is_object test rejects too.
  const nlohmann::json claims = nlohmann::json::parse(*payload, nullptr, false);
  if (!claims.is_object()) return std::nullopt;
  const auto uid = claims.find("uid");
  const auto exp = claims.find("exp");
  if (uid == claims.end() || !uid->is_string() || exp == claims.end() || !exp->is_number()) {
    return std::nullopt;
  }
  ClientSession session;
  session.m_AuthToken = token;
  session.m_UserId = uid->get<std::string>();
  session.m_ExpireTime = exp->get<std::int64_t>();
  if (auto usn = claims.find("usn"); usn != claims.end() && usn->is_string()) {
    session.m_Username = usn->get<std::string>();
  }
  return session;
}

std::optional<ClientSession> ClientSession::FromAnswer(const Session& answer) {
  std::optional<ClientSession> session = Restore(answer.Token);
  if (!session) return std::nullopt;
  session->m_RefreshToken = answer.RefreshToken;
  session->m_Created = answer.Created;
  return session;
}

}  // namespace online::rpc
