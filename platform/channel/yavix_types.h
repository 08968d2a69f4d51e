#pragma once
// Plain types of the channel SDK layer: the build's constants, the channel enumerations, the
// value of a dot event, and the results handed to callers of the HTTP, archive and area calls.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace platform {

enum class AppChannel : int {
  Traz = 1, Google = 2, IOSInland = 3, IOSOverseas = 4, ByteDanceMiniGame = 5, Test = 6,
  WeChat = 7, ByteDanceMiniGameIOS = 8, OppoMini = 9, VivoMini = 10,
};
enum class BuildType : int { Base = 0, Alpha = 1, Beta = 2, RC = 3, Release = 4 };

// The build's constants.
struct AppConfig {
  static constexpr AppChannel CHANNEL = AppChannel::Traz;
  static constexpr bool SDK_ON = true;
  static constexpr const char* VERSION = "1.0.0";
  static constexpr BuildType BUILD_TYPE = BuildType::Release;
  static constexpr const char* BUILD_DATE_TIME = "230802";
};

// The sub-channel the Android channel SDK reports; another number is simply that number.
enum class ChannelName : int {
  Unknown = -1, Traztian = 1000, _4399 = 1006, Oppo = 1007, HuaWei_Sea = 1182,
  _4399_AD = 2019, Honor_Sea = 2037, MoMoYu_Unite = 2039,
};
enum class EventLevel : int { Level_0 = 0, Level_10 = 10 };
enum class BannerType : int { Bottom = 0, Top = 1 };
enum class PivotType : int {
  UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, BottomLeft,
  BottomCenter, BottomRight,
};
enum class CallBackCode : int { IntersOnClose = 0 };
enum class DeviceType : int { UnKnown = 0, Window = 1, Android = 2, Ios = 3, Mac = 4, Devtools = 5 };
enum class NetworkType : int { WIFI = 0, _5G = 1, _4G = 2, _3G = 3, _2G = 4, NO = 5, UnKnown = 6 };

// A value of a dot event or user property: text, integer, number or flag. Built from a string
// literal it is text (never a flag).
struct DotValue {
  std::variant<std::string, std::int64_t, double, bool> value;
  bool isFloat = false;  // a single-precision number: written as its shortest text

  DotValue(const char* text) : value(std::string(text)) {}
  DotValue(std::string text) : value(std::move(text)) {}
  DotValue(int number) : value(static_cast<std::int64_t>(number)) {}
  DotValue(std::int64_t number) : value(number) {}
  DotValue(float number) : value(static_cast<double>(number)), isFloat(true) {}
  DotValue(double number) : value(number) {}
  DotValue(bool flag) : value(flag) {}

  // The text form (the key of a pair).
  std::string Text() const;
};

// Key/value items in insertion order, the other form of a dot event's list.
using KVItems = std::vector<std::pair<DotValue, DotValue>>;

struct HttpGetSuccessResult {
  std::string Data;
  std::map<std::string, std::string> Header;
  std::int64_t StatusCode = 0;
};
struct HttpPostSuccessResult {
  std::string Data;
  std::map<std::string, std::string> Header;
  std::int64_t StateCode = 0;
};
struct CloudArchiveGetDateResult {
  std::string Key;
  std::int64_t Version = 0;
  std::string Content;
};
struct ArchiveKeyInfo {
  std::string key;
  std::int64_t version = 0;
};
struct CloudArchiveGetKeysResult {
  std::vector<ArchiveKeyInfo> KeyVersion;
};
struct AreaData {
  std::string country, short_name, province, city, area, isp, net, ip;
  std::int64_t code = 0;
  std::string desc;
};

}  // namespace platform
