/*
 * Fetches a configuration, the current time, the IP address and the area over HTTP, and hands each
 * result to callbacks. YHttpClient turns a transport response into a success or a fail call, and
 * YavixNetwork builds its lookups on that. IsSea picks the source: the Date header of several
 * servers tried in turn, or one text reply "ip|seconds" that also fills the cached address shared
 * by GetNTP, GetIp and GetArea. The pending time and address callbacks hold this, so the
 * YavixNetwork object must outlive its requests.
 */
#include "platform/channel/yavix_network.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <memory>

#include "engine/json/utf8.h"
#include "engine/log/log.h"
#include "engine/net/http.h"

namespace platform {

namespace {

std::map<std::string, std::string> HeaderMap(const engine::net::HttpHeaders& headers) {
  std::map<std::string, std::string> out;
  // emplace keeps the first value of a repeated header and ignores later ones. Keys differ by
  // case, so "Date" and "date" are separate entries and a lookup has to allow for both.
  for (const auto& [name, value] : headers) out.emplace(name, value);
  return out;
}

std::string ErrorText(const engine::net::HttpResponse& response) {
  // The transport's own error comes first; without one the status is reported, so a plain 404
  // reads "HTTP/1.1 404".
  if (!response.error.empty()) return response.error;
  return "HTTP/1.1 " + std::to_string(response.status);
}

engine::net::HttpRequest MakeRequest(engine::net::HttpMethod method, const std::string& url,
                                     const YHttpClient::Headers& header, int timeOut) {
  engine::net::HttpRequest request;
  request.method = method;
  request.url = url;
  request.headers = header;
  // A timeout of zero or less leaves the request's own default in place.
  if (timeOut >= 1) request.timeout = std::chrono::seconds(timeOut);
  return request;
}

constexpr int kLookupTimeOut = 60;

}  // namespace

std::string UrlEncode(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: a negative char would be invalid for isalnum and would index
  // before kHex. Each byte of a UTF-8 character is encoded by itself, so "é" becomes "%C3%A9" and
  // a space "%20".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The query is joined as given, so callers encode its values first. "a/b" with "ip=1" gives
// "a/b?ip=1", and "a/b?x=1" gives "a/b?x=1&ip=1".
std::string AppendQuery(const std::string& url, const std::string& query) {
  return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

// Returns seconds since the start of 1970 in UTC, or nothing for any text that does not fit this
// one date form.
std::optional<std::int64_t> ParseHttpDate(const std::string& text) {
  char weekday[4] = {}, month[4] = {}, zone[4] = {};
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  // The width 3 leaves room for the terminator in the four-byte arrays. All eight fields must be
  // read; the weekday is read but not compared with the date.
  if (std::sscanf(text.c_str(), "%3s, %d %3s %d %d:%d:%d %3s", weekday, &day, month, &year, &hour,
                  &minute, &second, zone) != 8) {
    return std::nullopt;
  }
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int m = -1;
  for (int i = 0; i < 12; ++i) {
    if (std::strcmp(month, kMonths[i]) == 0) m = i + 1;
  }
  // A second of 60 is let through because a leap second is written that way.
  if (m < 0 || std::strcmp(zone, "GMT") != 0 || day < 1 || day > 31 || hour > 23 ||
      minute > 59 || second > 60) {
    return std::nullopt;
  }
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(m)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  // The range test above accepts 30 Feb; only this calendar check rejects it.
  if (!date.ok()) return std::nullopt;
  const auto days = sys_days{date}.time_since_epoch().count();
  // The day count is widened before multiplying so the product cannot overflow 32 bits. One day, 1
  // hour and 5 seconds after the epoch gives 86400 + 3600 + 5 = 90005.
  return static_cast<std::int64_t>(days) * 86400 + hour * 3600 + minute * 60 + second;
}

// Each response leads to one of the two callbacks, and an empty callback is skipped. HTTP error
// statuses and transport failures both arrive at fail as text.
void YHttpClient::Get(const std::string& url,
                      std::function<void(const HttpGetSuccessResult&)> success,
                      std::function<void(const std::string&)> fail, const Headers& header,
                      int timeOut) {
  m_Transport.Send(MakeRequest(engine::net::HttpMethod::Get, url, header, timeOut),
                   [success = std::move(success),
                    fail = std::move(fail)](const engine::net::HttpResponse& response) {
                     if (!response.Succeeded()) {
                       if (fail) fail(ErrorText(response));
                       return;
                     }
                     if (success) {
                       success({response.body, HeaderMap(response.headers), response.status});
                     }
                   });
}

void YHttpClient::Post(const std::string& url, const std::string& data,
                       std::function<void(const HttpPostSuccessResult&)> success,
                       std::function<void(const std::string&)> fail, const Headers& header,
                       int timeOut) {
  auto request = MakeRequest(engine::net::HttpMethod::Post, url, header, timeOut);
  // The data goes out unchanged and no content type is set here, so a caller that needs one passes
  // it in header.
  request.body = data;
  m_Transport.Send(std::move(request),
                   [success = std::move(success),
                    fail = std::move(fail)](const engine::net::HttpResponse& response) {
                     if (!response.Succeeded()) {
                       if (fail) fail(ErrorText(response));
                       return;
                     }
                     if (success) {
                       success({response.body, HeaderMap(response.headers), response.status});
                     }
                   });
}

std::int64_t YavixNetwork::TimeStampNow() {
  using namespace std::chrono;
  // This is the device's clock, which the user can change; GetNTP asks a server instead.
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string YavixNetwork::GetUrl(const std::string& url) {
  // The parameter has an empty name, giving "url?=seconds". The address therefore changes every
  // second, and a cache keyed by URL does not answer with an older copy.
  return AppendQuery(url, "=" + std::to_string(TimeStampNow()));
}

// complete is called once however the load ends. A failed request or an unreadable reply gives an
// empty map, which the caller cannot tell from an empty configuration.
void YavixNetwork::LoadCdnConfig(
    const std::string& url,
    std::function<void(const std::map<std::string, nlohmann::json>&)> complete, int timeOut) {
  m_Http.Get(
      GetUrl(url),
      [complete](const HttpGetSuccessResult& result) {
        std::map<std::string, nlohmann::json> config;
        // With exceptions turned off, bad JSON yields a discarded value, which fails the is_object
        // test below.
        const auto json = nlohmann::json::parse(result.Data, nullptr, false);
        if (json.is_object()) {
          for (auto it = json.begin(); it != json.end(); ++it) config[it.key()] = it.value();
          engine::log::Info("##yavix sdk:load config done");
        } else {
          engine::log::Error("##yavix sdk:load config error: the reply is not a JSON object");
        }
        if (complete) complete(config);
      },
      [complete](const std::string& error) {
        engine::log::Error("##yavix sdk:load config error: {}", error);
        if (complete) complete({});
      },
      {}, timeOut > 0 ? timeOut : 0);
}

void YavixNetwork::GetNTP(std::function<void(std::int64_t)> success,
                          std::function<void(const std::string&)> fail) {
  const bool sea = IsSea();
  std::deque<std::string> urls;
  if (sea) {
    urls.assign(m_Endpoints.seaTimeUrls.begin(), m_Endpoints.seaTimeUrls.end());
  } else {
    urls.push_back(m_Endpoints.infoUrl);
  }
  // The empty text is the error reported if the list of servers is empty.
  TryGetNTP(sea, std::move(success), std::move(fail), std::move(urls), "");
}

// Tries the first URL and hands the rest to the next attempt, so requests run one after another.
// fail is called only when the queue is used up, with the reason of the last attempt; earlier
// reasons are replaced.
void YavixNetwork::TryGetNTP(bool isSea, std::function<void(std::int64_t)> success,
                             std::function<void(const std::string&)> fail,
                             std::deque<std::string> urls, const std::string& error) {
  if (urls.empty()) {
    if (fail) fail(error);
    return;
  }
  const std::string url = urls.front();
  urls.pop_front();
  // The rest of the queue travels with the callbacks: each step owns what follows it.
  auto rest = std::make_shared<std::deque<std::string>>(std::move(urls));
  auto next = [this, isSea, success, fail, rest](const std::string& why) {
    TryGetNTP(isSea, success, fail, *rest, why);
  };
  m_Http.Get(
      url,
      [this, isSea, success, next](const HttpGetSuccessResult& result) {
        // isSea was read once in GetNTP and travels along, so each attempt reads its reply in the
        // form its URL was chosen for.
        if (isSea) {
          auto date = result.Header.begin();
          // Header names are case-insensitive in HTTP but not in this map, hence the scan in place
          // of find().
          while (date != result.Header.end() && strcasecmp(date->first.c_str(), "Date") != 0) {
            ++date;
          }
          if (date == result.Header.end()) return next("header no  key:Date");
          const auto seconds = ParseHttpDate(date->second);
          if (!seconds) return next("header Date cannot be read: " + date->second);
          if (success) success(*seconds);
          return;
        }
        const auto bar = result.Data.find('|');
        if (bar == std::string::npos) return next("the reply has no '|'");
        const std::string number = result.Data.substr(bar + 1);
        char* end = nullptr;
        const double seconds = std::strtod(number.c_str(), &end);
        // The whole rest must be a number, so even a trailing line break is refused. strtod also
        // accepts "inf" and "nan", which isfinite keeps from the integer cast.
        if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(seconds)) {
          return next("the reply's time is not a number");
        }
        // The address is stored only after the time has proved readable, so a bad reply leaves the
        // cache alone. From "ip|120.9" the address is "ip" and the time 120.
        m_Ip = result.Data.substr(0, bar);
        m_HasIp = true;
        if (success) success(static_cast<std::int64_t>(std::trunc(seconds)));
      },
      [next](const std::string& why) { next(why); }, {}, kLookupTimeOut);
}

void YavixNetwork::GetIp(std::function<void(const std::string&)> success,
                         std::function<void(const std::string&)> fail) {
  // The cache comes before the region test, so an address learned by GetNTP or an earlier call is
  // answered at once, without a request.
  if (m_HasIp) {
    if (success) success(m_Ip);
    return;
  }
  if (IsSea()) {
    if (success) success("127.0.0.1");
    return;
  }
  m_Http.Get(
      m_Endpoints.infoUrl,
      [this, success](const HttpGetSuccessResult& result) {
        // Without a '|', find gives npos and substr keeps the whole body, so a reply holding just
        // the address works too. Unlike GetNTP, the time part is not checked.
        m_Ip = result.Data.substr(0, result.Data.find('|'));
        m_HasIp = true;
        if (success) success(m_Ip);
      },
      [fail](const std::string& error) {
        if (fail) fail(error);
      },
      {}, kLookupTimeOut);
}

void YavixNetwork::GetArea(std::function<void(const AreaData&)> success,
                           std::function<void(const std::string&)> fail) {
  if (IsSea()) {
    AreaData area;
    area.country = "海外";
    area.ip = "127.0.0.1";
    area.code = 200;
    area.desc = "success";
    if (success) success(area);
    return;
  }
  // The area lookup needs the address first, so there may be two requests in a row. If the first
  // fails, its error goes straight to the caller's fail.
  GetIp(
      [this, success, fail](const std::string& ip) {
        // The address is text cut from a server's reply, so it is encoded before it becomes part
        // of a URL.
        const std::string url = AppendQuery(m_Endpoints.geoUrl + "/json", "ip=" + UrlEncode(ip));
        m_Http.Get(
            url,
            [success, fail](const HttpGetSuccessResult& result) {
              const auto json = nlohmann::json::parse(result.Data, nullptr, false);
              if (!json.is_object()) {
                if (fail) fail("the area reply is not a JSON object");
                return;
              }
              AreaData area;
              // A missing field or one of another type keeps AreaData's default, so a partial
              // reply still counts as a success.
              auto text = [&](const char* key, std::string& out) {
                if (auto it = json.find(key); it != json.end() && it->is_string()) out = *it;
              };
              text("country", area.country);
              text("short_name", area.short_name);
              text("province", area.province);
              text("city", area.city);
              text("area", area.area);
              text("isp", area.isp);
              text("net", area.net);
              text("ip", area.ip);
              text("desc", area.desc);
              // Only a JSON integer is taken; the text "200" is ignored. The code does not decide
              // between success and fail, so callers have to look at it themselves.
              if (auto it = json.find("code"); it != json.end() && it->is_number_integer()) {
                area.code = *it;
              }
              if (success) success(area);
            },
            [fail](const std::string& error) {
              if (fail) fail(error);
            },
            {}, kLookupTimeOut);
      },
      fail);
}

}  // namespace platform
