/*
 * Keeps every undelivered request in m_Pending, where a set `response` means answered. Send fills
 * it at once if it can, Respond, RespondNext and TimeOutPending fill it later, and Poll removes
 * the answered entries and runs their callbacks.
 */
#include "engine/net/fake_http_transport.h"

#include <algorithm>

#include "engine/log/log.h"

namespace engine::net {

RequestId FakeHttpTransport::Send(HttpRequest request, HttpCallback callback) {
  const RequestId id = ++m_LastId;
  Pending p;
  p.id = id;
  p.callback = std::move(callback);
  if (!m_Queue.empty()) {
    p.response = std::move(m_Queue.front());
    m_Queue.pop_front();
  } else if (m_Handler) {
    // The handler runs inside Send, before the request is recorded, so Requests() does not yet
    // contain it.
    p.response = m_Handler(request);
  }
  m_Requests.push_back(std::move(request));
  m_Pending.push_back(std::move(p));
  return id;
}

bool FakeHttpTransport::Cancel(RequestId id) {
  auto it = std::find_if(m_Pending.begin(), m_Pending.end(),
                         [id](const Pending& p) { return p.id == id; });
  if (it == m_Pending.end()) return false;
  m_Pending.erase(it);
  return true;
}

void FakeHttpTransport::Poll() {
  // Only what was answered before this Poll started is delivered now; requests sent by the
  // callbacks wait for the next Poll.
  for (Pending& p : m_Pending) p.due = p.response.has_value();
  // Answered entries leave m_Pending before any callback runs, because a callback may Send or
  // Cancel and so change that vector.
  std::vector<Pending> due;
  for (auto it = m_Pending.begin(); it != m_Pending.end();) {
    if (it->due) {
      due.push_back(std::move(*it));
      it = m_Pending.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : due) {
    if (!p.callback) continue;
    try {
      // Dereferencing is valid because only entries with a response were marked due.
      p.callback(*p.response);
    } catch (const std::exception& e) {
      engine::log::Exception("HTTP callback", e);
    } catch (...) {
      engine::log::UnknownException("HTTP callback");
    }
  }
}

std::size_t FakeHttpTransport::PendingCount() const {
  return m_Pending.size();
}

void FakeHttpTransport::Enqueue(HttpResponse response) {
  m_Queue.push_back(std::move(response));
}

void FakeHttpTransport::EnqueueOk(std::string body, int status) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  Enqueue(std::move(r));
}

void FakeHttpTransport::EnqueueFailure(std::string error) {
  HttpResponse r;
  r.error = std::move(error);
  Enqueue(std::move(r));
}

bool FakeHttpTransport::Respond(RequestId id, HttpResponse response) {
  for (Pending& p : m_Pending) {
    // The first answer stands: a second Respond for the same id returns false.
    if (p.id == id && !p.response) {
      p.response = std::move(response);
      return true;
    }
  }
  return false;
}

bool FakeHttpTransport::RespondNext(HttpResponse response) {
  // Entries are appended in Send order, so the first one without a response is the oldest.
  for (Pending& p : m_Pending) {
    if (!p.response) {
      p.response = std::move(response);
      return true;
    }
  }
  return false;
}

void FakeHttpTransport::TimeOutPending() {
  for (Pending& p : m_Pending) {
    // Requests already answered keep their answer.
    if (p.response) continue;
    HttpResponse r;
    r.error = "timed out";
    r.timedOut = true;
    p.response = std::move(r);
  }
}

std::vector<RequestId> FakeHttpTransport::Waiting() const {
  std::vector<RequestId> ids;
  for (const Pending& p : m_Pending) {
    if (!p.response) ids.push_back(p.id);
  }
  return ids;
}

}  // namespace engine::net
