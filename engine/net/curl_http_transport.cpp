/*
 * Runs HTTP requests on one curl multi handle. Send checks a request, wraps it in a Transfer and
 * adds it to `active`, while a request that cannot start becomes a failed result in `completed`.
 * Poll drives curl, lets Finish turn ended transfers into results, moves `completed` to `ready`,
 * and calls back what the previous Poll had left in `ready`. Curl holds raw pointers into each
 * Transfer, so a Transfer must keep its address and be removed from the multi handle before it is
 * destroyed.
 */
#include "engine/net/curl_http_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/log/log.h"

namespace engine::net {
namespace {

// Several transports may be created, but curl's process-wide setup should run once, before other
// curl calls.
void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A line break inside a value would end the header early and turn the rest into another header
// line.
bool HasLineBreak(std::string_view s) {
  return s.find('\r') != std::string_view::npos || s.find('\n') != std::string_view::npos;
}

bool ValidHeaderName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Refuses spaces, control characters, DEL, non-ASCII bytes and the colon that separates name
    // from value: "X-Id" passes, "X Id" does not.
    if (u <= 0x20 || u >= 0x7f || c == ':') return false;
  }
  return true;
}

}  // namespace

// Owns everything curl points at during one exchange: the body in `request`, the header list and
// the error buffer.
struct Transfer {
  RequestId id = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  HttpCallback callback;
  HttpRequest request;
  HttpResponse response;
  std::size_t maxBytes = 0;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    // The easy handle goes first because it still refers to the header list.
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
  }
};

namespace {

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // Checked before appending, so the body never exceeds the limit: with a limit of 100 and 90
  // bytes stored, a chunk of 10 fits and one of 11 ends the transfer. The flag lets Finish tell
  // this from other write errors.
  if (t->response.body.size() + n > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->response.body.append(data, n);
  return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new status line (after "100 Continue"): only the final answer's headers count.
    t->response.headers.clear();
    return n;
  }
  const std::size_t colon = line.find(':');
  // Skips the blank line that closes the headers. Returning n still matters, since any other count
  // makes curl abort.
  if (colon == std::string_view::npos) return n;
  std::string_view name = line.substr(0, colon);
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  // Repeated headers stay as separate entries in order of arrival; FindHeader returns the first.
  t->response.headers.emplace_back(std::string(name), std::string(value));
  return n;
}

}  // namespace

// A pending request is in exactly one of `active`, `completed` and `ready`; Cancel and
// PendingCount depend on that.
struct CurlHttpTransport::Impl {
  struct Done {
    RequestId id = 0;
    HttpCallback callback;
    HttpResponse response;
  };

  CURLM* multi = nullptr;
  std::unordered_map<RequestId, std::unique_ptr<Transfer>> active;
  // Finished since the last Poll ended; delivered by the Poll after the one that moves them.
  std::vector<Done> completed;
  // Moved at the end of the previous Poll; delivered at the next one.
  std::vector<Done> ready;
  RequestId lastId = 0;
  std::size_t maxBytes = kDefaultMaxResponseBytes;
  std::string caFile;

  // Reports errors found in Send through the same queue as finished transfers, so the caller's
  // callback never runs inside Send.
  void Fail(RequestId id, HttpCallback callback, std::string error) {
    Done d;
    d.id = id;
    d.callback = std::move(callback);
    d.response.error = std::move(error);
    completed.push_back(std::move(d));
  }

  void Finish(CURL* easy, CURLcode result) {
    Transfer* raw = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
    if (!raw) return;
    auto it = active.find(raw->id);
    if (it == active.end()) return;
    // Taking ownership here keeps the easy handle and error buffer alive for the reads below; both
    // are freed when this function returns.
    std::unique_ptr<Transfer> t = std::move(it->second);
    active.erase(it);
    curl_multi_remove_handle(multi, easy);

    Done d;
    d.id = t->id;
    d.callback = std::move(t->callback);
    d.response = std::move(t->response);
    if (result == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      d.response.status = static_cast<int>(status);
    } else {
      // A partial answer is thrown away, so a failure carries no status, headers or body.
      d.response.status = 0;
      d.response.headers.clear();
      d.response.body.clear();
      d.response.timedOut = result == CURLE_OPERATION_TIMEDOUT;
      std::string detail = t->errorBuffer[0] ? std::string(t->errorBuffer) : std::string();
      std::string error;
      // Tested first because curl reports the refused chunk merely as a write error.
      if (t->tooLarge) {
        error = "response larger than " + std::to_string(t->maxBytes) + " bytes";
      } else if (d.response.timedOut) {
        error = "timed out after " + std::to_string(t->request.timeout.count()) + " ms";
      } else {
        error = curl_easy_strerror(result);
      }
      if (!detail.empty() && !t->tooLarge) error += ": " + detail;
      d.response.error = std::move(error);
    }
    completed.push_back(std::move(d));
  }
};

CurlHttpTransport::CurlHttpTransport() : m_Impl(std::make_unique<Impl>()) {
  // Must come before curl_multi_init.
  GlobalInitOnce();
  m_Impl->multi = curl_multi_init();
}

CurlHttpTransport::~CurlHttpTransport() {
  // Detach each easy handle before clear() destroys it, and free the multi handle last.
  for (auto& [id, t] : m_Impl->active) curl_multi_remove_handle(m_Impl->multi, t->easy);
  m_Impl->active.clear();
  if (m_Impl->multi) curl_multi_cleanup(m_Impl->multi);
}

// Affects later Sends only, as each Transfer copies the limit when it is created.
void CurlHttpTransport::SetMaxResponseBytes(std::size_t bytes) {
  m_Impl->maxBytes = bytes;
}

void CurlHttpTransport::SetCaFile(std::string pemFile) {
  m_Impl->caFile = std::move(pemFile);
}

RequestId CurlHttpTransport::Send(HttpRequest request, HttpCallback callback) {
  Impl& impl = *m_Impl;
  // Incremented before use, so ids start at 1 and 0 never names a request. Rejected requests get
  // an id too, since their failure is delivered by callback.
  const RequestId id = ++impl.lastId;
  if (!impl.multi) {
    impl.Fail(id, std::move(callback), "HTTP transport could not be created");
    return id;
  }
  if (request.url.empty()) {
    impl.Fail(id, std::move(callback), "empty URL");
    return id;
  }
  for (const auto& [name, value] : request.headers) {
    if (!ValidHeaderName(name) || HasLineBreak(value)) {
      impl.Fail(id, std::move(callback), "invalid header \"" + name + "\"");
      return id;
    }
  }
  const char* method = nullptr;
  try {
    method = MethodName(request.method);
  } catch (const std::out_of_range&) {
    impl.Fail(id, std::move(callback), "unknown HTTP method");
    return id;
  }

  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->callback = std::move(callback);
  t->request = std::move(request);
  t->maxBytes = impl.maxBytes;
  t->easy = curl_easy_init();
  if (!t->easy) {
    impl.Fail(id, std::move(t->callback), "cannot create an HTTP request");
    return id;
  }
  CURL* e = t->easy;
  // `request` has been moved from; use `r` from here on. Its strings live as long as the Transfer.
  const HttpRequest& r = t->request;
  // Curl reads 0 as no time limit, so zero or negative time-outs become 1 ms.
  const long timeoutMs = std::max<long>(1, static_cast<long>(r.timeout.count()));
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  // Keeps curl from using signals for time-outs, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  if (!impl.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, impl.caFile.c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());

  switch (r.method) {
    case HttpMethod::Get:
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
      break;
    case HttpMethod::Head:
      curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
      break;
    case HttpMethod::Post:
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      break;
    default:
      break;
  }
  if (r.method != HttpMethod::Get && r.method != HttpMethod::Post && r.method != HttpMethod::Head) {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method);
  }
  if (r.body) {
    // Setting POSTFIELDS turns the request into a POST, so a GET with a body needs its method name
    // forced back.
    if (r.method == HttpMethod::Get || r.method == HttpMethod::Head) {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method);
    }
    // The explicit size allows zero bytes in the body. Curl does not copy the data, so
    // `t->request` must not change while the transfer runs.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body->size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body->data());
  } else if (r.method == HttpMethod::Post) {
    // Without an explicit empty body curl would try to read the POST data from its read callback.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, "");
  }

  for (const auto& [name, value] : r.headers) {
    // Curl's syntax for an empty value is "Name;". "Name:" would instead remove the header, which
    // is what the two lines after this loop use.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    t->headerList = curl_slist_append(t->headerList, line.c_str());
  }
  // Send exactly the headers asked for: no content type of curl's own, no "Expect: 100-continue".
  if (!FindHeader(r.headers, "Content-Type")) {
    t->headerList = curl_slist_append(t->headerList, "Content-Type:");
  }
  if (!FindHeader(r.headers, "Expect")) t->headerList = curl_slist_append(t->headerList, "Expect:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

  if (curl_multi_add_handle(impl.multi, e) != CURLM_OK) {
    impl.Fail(id, std::move(t->callback), "cannot start the HTTP request");
    return id;
  }
  // The map stores pointers, so a rehash does not move the Transfer that curl refers to.
  impl.active.emplace(id, std::move(t));
  return id;
}

// Searches all three places a pending request can be. Results that Poll has already taken out for
// delivery are in none of them, so cancelling one of those from a callback returns false.
bool CurlHttpTransport::Cancel(RequestId id) {
  Impl& impl = *m_Impl;
  if (auto it = impl.active.find(id); it != impl.active.end()) {
    curl_multi_remove_handle(impl.multi, it->second->easy);
    impl.active.erase(it);
    return true;
  }
  for (auto* list : {&impl.completed, &impl.ready}) {
    auto it =
        std::find_if(list->begin(), list->end(), [id](const Impl::Done& d) { return d.id == id; });
    if (it != list->end()) {
      list->erase(it);
      return true;
    }
  }
  return false;
}

void CurlHttpTransport::Poll() {
  Impl& impl = *m_Impl;
  // Taken before curl runs, so a transfer that ends in Poll 5 is put in `ready` there and called
  // back in Poll 6.
  std::vector<Impl::Done> deliver = std::move(impl.ready);
  impl.ready.clear();

  if (impl.multi && !impl.active.empty()) {
    int running = 0;
    curl_multi_perform(impl.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl.multi, &left)) {
      // Finish gets copies of both fields because removing the handle invalidates `msg`.
      if (msg->msg == CURLMSG_DONE) impl.Finish(msg->easy_handle, msg->data.result);
    }
  }
  // Done before any callback runs: a Send that fails inside a callback lands in the emptied
  // `completed` and waits for later Polls.
  impl.ready = std::move(impl.completed);
  impl.completed.clear();

  // Iterates a local list, so callbacks may Send or Cancel without disturbing the loop. An
  // exception is logged and the remaining callbacks still run.
  for (Impl::Done& d : deliver) {
    if (!d.callback) continue;
    try {
      d.callback(d.response);
    } catch (const std::exception& e) {
      engine::log::Exception("HTTP callback", e);
    } catch (...) {
      engine::log::UnknownException("HTTP callback");
    }
  }
}

std::size_t CurlHttpTransport::PendingCount() const {
  return m_Impl->active.size() + m_Impl->completed.size() + m_Impl->ready.size();
}

void CurlHttpTransport::WaitForActivity(std::chrono::milliseconds max) {
  if (!m_Impl->multi) return;
  // With no running transfer there is nothing to wait for, even if results are queued. Waiting
  // does not advance transfers; Poll must still be called.
  if (m_Impl->active.empty()) return;
  int numfds = 0;
  curl_multi_poll(m_Impl->multi, nullptr, 0, static_cast<int>(max.count()), &numfds);
}

}  // namespace engine::net
