#pragma once
// The channel layer's own HTTP requests, configuration download, network time, public IP and
// area, all through the engine's HTTP transport: callbacks run on the main thread, from the
// transport's poll, never on the caller's stack.
//
// Network time walks a queue of URLs, moving on at any failure and reporting the last error
// once every URL failed: the distribution firm's information endpoint (reply "ip|unix seconds")
// or, on the overseas channel, public web sites whose "Date" header gives the time. The hosts
// are settings (ChannelEndpoints).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/channel/yavix_types.h"

namespace engine::net {
class IHttpTransport;
}

namespace platform {

struct ChannelEndpoints {
  std::string infoUrl = "https://info.channel.invalid/api/ip_time";
  std::vector<std::string> seaTimeUrls = {"https://www.site-one.invalid/",
                                          "https://www.site-two.invalid/",
                                          "https://www.site-three.invalid/",
                                          "https://www.site-four.invalid/"};
  std::string geoUrl = "https://geo.channel.invalid";
};

// Percent-encoding of outside text placed in a URL (unreserved characters kept).
std::string UrlEncode(const std::string& text);
// `url` with `query` added after "?" or, when the url has a query already, after "&".
std::string AppendQuery(const std::string& url, const std::string& query);
// Unix seconds of an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"), or none.
std::optional<std::int64_t> ParseHttpDate(const std::string& text);

class YHttpClient {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;
  explicit YHttpClient(engine::net::IHttpTransport& transport) : m_Transport(transport) {}

  // A network error or an HTTP error status goes to `fail` with the error text.
  void Get(const std::string& url, std::function<void(const HttpGetSuccessResult&)> success,
           std::function<void(const std::string&)> fail, const Headers& header = {},
           int timeOut = 0);
  void Post(const std::string& url, const std::string& data,
            std::function<void(const HttpPostSuccessResult&)> success,
            std::function<void(const std::string&)> fail, const Headers& header = {},
            int timeOut = 0);

 private:
  engine::net::IHttpTransport& m_Transport;
};

class YavixNetwork {
 public:
  YavixNetwork(YHttpClient& http, ChannelEndpoints endpoints,
               std::function<ChannelName()> channelName)
      : m_Http(http), m_Endpoints(std::move(endpoints)), m_ChannelName(std::move(channelName)) {}

  // The JSON object of the url (cache-busted); empty after an error.
  void LoadCdnConfig(const std::string& url,
                     std::function<void(const std::map<std::string, nlohmann::json>&)> complete,
                     int timeOut);
  // The url with the current Unix seconds as a cache-busting query.
  static std::string GetUrl(const std::string& url);
  static std::int64_t TimeStampNow();

  void GetNTP(std::function<void(std::int64_t)> success,
              std::function<void(const std::string&)> fail);
  void TryGetNTP(bool isSea, std::function<void(std::int64_t)> success,
                 std::function<void(const std::string&)> fail, std::deque<std::string> urls,
                 const std::string& error);
  // Asked of the network once, then cached.
  void GetIp(std::function<void(const std::string&)> success,
             std::function<void(const std::string&)> fail);
  void GetArea(std::function<void(const AreaData&)> success,
               std::function<void(const std::string&)> fail);

  bool HasIp() const { return m_HasIp; }
  YHttpClient& Http() { return m_Http; }

 private:
  bool IsSea() const { return m_ChannelName && m_ChannelName() == ChannelName::HuaWei_Sea; }

  YHttpClient& m_Http;
  ChannelEndpoints m_Endpoints;
  std::function<ChannelName()> m_ChannelName;
  bool m_HasIp = false;
  std::string m_Ip;
};

}  // namespace platform
