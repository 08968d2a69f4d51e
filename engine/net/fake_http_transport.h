#pragma once
// IHttpTransport for tests: records every request and answers with canned responses.
//
// A request is answered when it is sent, from (in order) the queue of canned responses, else the
// handler, else it stays pending until Respond/RespondNext/TimeOutPending (a silent server). The
// answer is delivered by the first Poll() after the Send (never inside Send).

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "engine/net/http.h"

namespace engine::net {

class FakeHttpTransport : public IHttpTransport {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  RequestId Send(HttpRequest request, HttpCallback callback) override;
  bool Cancel(RequestId id) override;
  void Poll() override;
  std::size_t PendingCount() const override;

  // Canned answers, used one per request in order.
  void Enqueue(HttpResponse response);
  void EnqueueOk(std::string body, int status = 200);
  // A transport failure ("connection refused" or any message).
  void EnqueueFailure(std::string error);
  // Computes answers once the queue is empty; pass {} to remove.
  void SetHandler(Handler handler) { m_Handler = std::move(handler); }

  // Answers a request still waiting (silent so far). False when it is not waiting.
  bool Respond(RequestId id, HttpResponse response);
  // Answers the oldest waiting request. False when none waits.
  bool RespondNext(HttpResponse response);
  // Fails every waiting request as timed out (as the real transport does at its time-out).
  void TimeOutPending();

  // Every request sent, in order (also cancelled ones).
  const std::vector<HttpRequest>& Requests() const { return m_Requests; }
  const HttpRequest* LastRequest() const {
    return m_Requests.empty() ? nullptr : &m_Requests.back();
  }
  // Ids of the requests that wait for Respond.
  std::vector<RequestId> Waiting() const;

 private:
  struct Pending {
    RequestId id = 0;
    HttpCallback callback;
    std::optional<HttpResponse> response;  // nullopt: waiting (silent server)
    bool due = false;                      // answered before the current Poll started
  };

  std::vector<HttpRequest> m_Requests;
  std::deque<HttpResponse> m_Queue;
  Handler m_Handler;
  std::vector<Pending> m_Pending;
  RequestId m_LastId = 0;
};

}  // namespace engine::net
