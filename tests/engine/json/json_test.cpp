/*
 * Checks how JSON text becomes C++ values and how values become text again, along with the number,
 * UTF-8 and Base64 helpers underneath. A sample record passes through its from_json and to_json
 * hooks, so the populate and write tests exercise the field readers the way a caller would. Bad
 * input is expected to come back as an empty optional, an error text or a logged fallback, with
 * GetChecked as the case here that throws. Tests that count log lines create a Capture before the
 * calls that log.
 */
#include "engine/json/json.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/base64.h"
#include "engine/json/number_text.h"
#include "engine/json/type_registry.h"
#include "engine/json/utf8.h"
#include "engine/log/log.h"

namespace {

namespace json = engine::json;
using json::Json;

// The defaults are non-empty on purpose: a list left at {1,2,3} shows that a field was kept, while
// any other content shows that it was replaced.
struct Record {
  int m_Coins = 1500;
  std::vector<int> m_Levels{1, 2, 3};
  std::map<std::string, int> m_Counters{{"a", 1}};
  std::optional<std::string> m_Nick;
  bool m_Ftue = true;
};

// Found by argument-dependent lookup, so it has to stay in the namespace of Record. The order of
// the reads matters: the error test expects Coins to be stored before Levels fails.
void from_json(const Json& j, Record& r) {
  json::ReadField(j, "Coins", r.m_Coins);
  json::ReadField(j, "Levels", r.m_Levels);
  json::ReadField(j, "Counters", r.m_Counters);
  json::ReadField(j, "Nick", r.m_Nick);
  // The key differs from the member name, so it must match the one written in to_json or the round
  // trip loses the flag.
  json::ReadField(j, "IsFTUE", r.m_Ftue);
}

void to_json(Json& j, const Record& r) {
  // This assignment replaces the whole of j, so it has to come before the two writes below.
  j = Json{{"Coins", r.m_Coins}, {"Levels", r.m_Levels}, {"Counters", r.m_Counters}};
  json::WriteOptional(j, "Nick", r.m_Nick);
  j["IsFTUE"] = r.m_Ftue;
}

TEST(JsonPopulate, ReplacesCollectionsAndKeepsMissingFields) {
  Record r;
  r.m_Coins = 99;
  // Coins is absent and Unknown has no reader; neither may count as an error.
  auto error = json::PopulateFromText(R"({"Levels":[7],"Counters":{"b":2},"Unknown":1})", r);
  ASSERT_FALSE(error.has_value()) << *error;
  EXPECT_EQ(r.m_Levels, std::vector<int>{7});  // replaced, not appended to {1,2,3}
  // A merge would have left both a and b; the expected map holds b alone.
  EXPECT_EQ(r.m_Counters, (std::map<std::string, int>{{"b", 2}}));
  EXPECT_EQ(r.m_Coins, 99);  // missing: kept
  EXPECT_TRUE(r.m_Ftue);

  // An empty collection in the text empties the held one.
  ASSERT_FALSE(json::PopulateFromText(R"({"Levels":[]})", r).has_value());
  EXPECT_TRUE(r.m_Levels.empty());
}

TEST(JsonPopulate, ErrorsAreResultsNotThrowsAndKeepEarlierMembers) {
  Record r;
  // Not JSON at all: the object is untouched.
  auto parseError = json::PopulateFromText("{\"Coins\": 5", r);
  // The closing brace is missing, so parsing fails before any field is read, and the readable
  // "Coins": 5 has no effect.
  ASSERT_TRUE(parseError.has_value());
  EXPECT_EQ(r.m_Coins, 1500);
  // Wrong type for a member: members read before it keep what was read.
  auto typeError = json::PopulateFromText(R"({"Coins": 5, "Levels": "nope"})", r);
  ASSERT_TRUE(typeError.has_value());
  // from_json had already stored 5 when the string under Levels stopped it.
  EXPECT_EQ(r.m_Coins, 5);
  EXPECT_EQ(r.m_Levels, (std::vector<int>{1, 2, 3}));

  std::string error;
  EXPECT_EQ(json::TryParse("[1,", &error), std::nullopt);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(json::TryDeserialize<Record>("oops"), std::nullopt);
  auto fresh = json::TryDeserialize<Record>(R"({"Coins": 3})");
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ(fresh->m_Coins, 3);
}

TEST(JsonWrite, UnsetOptionalFieldsAreLeftOut) {
  Record r;
  EXPECT_FALSE(Json(r).contains("Nick"));
  r.m_Nick = "x";
  EXPECT_EQ(Json(r).at("Nick"), "x");
  // A round trip through text restores every field.
  Record back;
  // Emptied first, so that the comparison below proves the levels came from the text and not from
  // the defaults.
  back.m_Levels.clear();
  ASSERT_FALSE(json::PopulateFromText(json::Dump(Json(r)), back).has_value());
  EXPECT_EQ(back.m_Nick, r.m_Nick);
  EXPECT_EQ(back.m_Levels, r.m_Levels);
  // Invalid UTF-8 does not throw on writing.
  EXPECT_NO_THROW(json::Dump(Json(std::string("\xff\xfe"))));
}

// The two subclasses return 10 and 1, so a virtual call through the base tells which of them the
// registry made.
struct Reward {
  virtual ~Reward() = default;
  virtual int Amount() const = 0;
};
struct CoinReward : Reward {
  int Amount() const override { return 10; }
};
struct StarReward : Reward {
  int Amount() const override { return 1; }
};

TEST(TypeRegistryTest, CreatesOnlyRegisteredNames) {
  engine::log::Capture capture;
  json::TypeRegistry<Reward> registry("rewards");
  registry.Register<CoinReward>("CoinReward");
  registry.Register<StarReward>("StarReward");

  auto coin = registry.CreateFromJson(Json::parse(R"({"$type":"CoinReward"})"));
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->Amount(), 10);
  // The name is looked up from the object's dynamic type, as coin is held as a Reward.
  EXPECT_EQ(registry.NameOf(*coin), "CoinReward");
  EXPECT_EQ(registry.NameOf<StarReward>(), "StarReward");

  // In turn: a name nobody registered, a type that is not a string, a key without the dollar sign,
  // and an array in place of an object.
  const char* refused[] = {R"({"$type":"System.Diagnostics.Process, System"})", R"({"$type":42})",
                           R"({"type":"CoinReward"})", R"([1])"};
  for (const char* text : refused) {
    EXPECT_EQ(registry.CreateFromJson(Json::parse(text)), nullptr) << text;
  }
  // One error for each of the four refused texts; the two good lookups add none.
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 4u);
  EXPECT_TRUE(capture.Contains("System.Diagnostics.Process"));
  EXPECT_FALSE(registry.Contains("Reward"));
}

TEST(NumberText, RoundTripsInvariantlyWhateverTheLocale) {
  // A locale with ',' as decimal separator, when installed, must not change anything.
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the string that old points to.
  const std::string saved = old ? old : "C";
  // If the locale is not installed, this call fails and leaves the current one in force, so the
  // checks still run.
  std::setlocale(LC_ALL, "de_DE.UTF-8");

  // Includes the largest finite float and the smallest subnormal. 16777217 is 2^24 + 1, which a
  // float cannot hold, so the literal is already 16777216.
  const float floats[] = {0.1f, 1.5f, -2.25f, 3.4028235e38f, 1e-45f, 16777217.0f, 0.0f};
  for (float f : floats) {
    const std::string text = json::FormatFloat(f);
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    EXPECT_EQ(json::ParseFloat(text), f) << text;
  }
  const double doubles[] = {0.1, 1.0 / 3.0, -1e300, 123456789.125};
  for (double d : doubles) EXPECT_EQ(json::ParseDouble(json::FormatDouble(d)), d);
  EXPECT_EQ(json::FormatFloat(1.5f), "1.5");
  EXPECT_EQ(json::FormatFloat(0.1f), "0.1");
  EXPECT_EQ(json::FormatDouble(2.0), "2");
  EXPECT_EQ(Json(0.5).dump(), "0.5");
  // Floats through JSON: shortest text, same float back.
  for (float f : floats) {
    // Widening 0.1f to double and printing that would give 0.10000000149011612; FloatNumber has to
    // print 0.1 instead.
    const std::string text = json::FloatNumber(f).dump();
    EXPECT_EQ(Json::parse(text).get<float>(), f) << text;
  }
  EXPECT_EQ(json::FloatNumber(0.1f).dump(), "0.1");
  Json object;
  json::WriteFloat(object, "SoundVolume", 0.35f);
  EXPECT_EQ(json::Dump(object), R"({"SoundVolume":0.35})");
  EXPECT_EQ(Json::parse("0.25").get<double>(), 0.25);

  // The locale is process-wide and would leak into later tests. The checks above are EXPECT and
  // not ASSERT, so a failed one still reaches this line.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberText, ParsingAcceptsOnlyWholeNumbers) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {{"1.5", 1.5},          {" 2 ", 2.0},         {"+3", 3.0},
                        {"-0.5", -0.5},        {".5", 0.5},          {"1e3", 1000.0},
                        {"1,5", std::nullopt}, {"", std::nullopt},   {"1.5x", std::nullopt},
                        {"+-1", std::nullopt}, {"   ", std::nullopt}};
  // Outer spaces and one leading plus are accepted, but the rest must be used up: "1,5" is refused
  // and not read as 1.
  for (const Case& c : cases) EXPECT_EQ(json::ParseDouble(c.text), c.value) << c.text;

  EXPECT_EQ(json::ParseInt32("2147483647"), 2147483647);
  EXPECT_EQ(json::ParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(json::ParseInt32("2147483648"), std::nullopt);
  // Text for an integer may not have a fraction, even a zero one, whereas FitInteger below takes
  // the JSON number 3.0.
  EXPECT_EQ(json::ParseInt32("12.0"), std::nullopt);
  // This is 2^53 + 1; a detour through double would turn it into 9007199254740992.
  EXPECT_EQ(json::ParseInt64("9007199254740993"), 9007199254740993LL);
  EXPECT_EQ(json::FormatInt(-42), "-42");
}

TEST(CheckedIntegers, OnlyWholeNumbersInRangeAreRead) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  // Each refused case is one that a plain get<int>() would wrap or turn into undefined behaviour.
  const Case cases[] = {{"7", 7},
                        {"-2147483648", std::numeric_limits<int>::min()},
                        {"2147483647", 2147483647},
                        {"3.0", 3},
                        {"-2147483648.0", std::numeric_limits<int>::min()},
                        {"2147483648", std::nullopt},
                        {"4294967297", std::nullopt},
                        {"18446744073709551615", std::nullopt},
                        {"-2147483649", std::nullopt},
                        {"2147483648.0", std::nullopt},
                        {"2.5", std::nullopt},
                        {"1e300", std::nullopt},
                        {"-1e300", std::nullopt},
                        {"\"5\"", std::nullopt},
                        {"true", std::nullopt}};
  // For example, 4294967297 is 2^32 + 1 and would wrap to 1, a plausible but wrong value, so it
  // must come back empty.
  for (const Case& c : cases) EXPECT_EQ(json::FitInteger<int>(Json::parse(c.text)), c.value) << c.text;
  EXPECT_EQ(json::FitInteger<std::uint8_t>(Json(255)), 255);
  EXPECT_EQ(json::FitInteger<std::uint8_t>(Json(-1)), std::nullopt);
  // The largest 64-bit value has to be compared as an integer, since as a double it rounds up to
  // 2^63, which is out of range.
  EXPECT_EQ(json::FitInteger<std::int64_t>(Json::parse("9223372036854775807")),
            std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(json::FitInteger<std::int64_t>(Json::parse("9223372036854775808")), std::nullopt);
}

TEST(CheckedIntegers, ReadIntAndReadFieldFallBackWithAWarning) {
  engine::log::Capture capture;
  const Json j = Json::parse(R"({"big": 4294967297, "half": 2.5, "ok": 12, "text": "x"})");
  EXPECT_EQ(json::ReadInt(j, "ok", -1, "Test"), 12);
  EXPECT_EQ(json::ReadInt(j, "missing", -1, "Test"), -1);
  // Checked before the bad reads: a missing key gives the fallback quietly and is no reason to
  // warn.
  EXPECT_EQ(capture.Count(engine::log::Level::Warning), 0u);
  EXPECT_EQ(json::ReadInt(j, "big", -1, "Test"), -1);
  EXPECT_EQ(json::ReadInt(j, "half", -1, "Test"), -1);
  EXPECT_EQ(json::ReadInt(j, "text", -1, "Test"), -1);
  // One warning each for the number too large, the fraction and the string.
  EXPECT_EQ(capture.Count(engine::log::Level::Warning), 3u);
  EXPECT_TRUE(capture.Contains("Test: \"big\" is 4294967297"));

  // A record member that does not fit keeps its value; the others are still read.
  capture.Clear();
  Record r;
  auto error = json::PopulateFromText(
      R"({"Coins": 1e12, "Levels": [1, 5000000000], "Counters": {"a": 0.5}, "IsFTUE": false})", r);
  ASSERT_FALSE(error.has_value()) << *error;
  EXPECT_EQ(r.m_Coins, 1500);
  // The first element fits, but one bad element refuses the whole list, so no half-read {1} is
  // stored.
  EXPECT_EQ(r.m_Levels, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(r.m_Counters, (std::map<std::string, int>{{"a", 1}}));
  EXPECT_FALSE(r.m_Ftue);
  // One warning per refused member: Coins, Levels and Counters.
  EXPECT_EQ(capture.Count(engine::log::Level::Warning), 3u);

  // Unlike ReadField, GetChecked has no old value to fall back on and throws.
  EXPECT_THROW(json::GetChecked<std::vector<int>>(Json::parse("[1, 2.5]")), std::out_of_range);
  EXPECT_EQ(json::GetChecked<std::vector<int>>(Json::parse("[1, 2]")), (std::vector<int>{1, 2}));
}

TEST(Utf8Text, ValidityAndLogEscapes) {
  struct Case {
    std::string text;
    bool valid;
    std::string escaped;
  };
  // The literal after \xFF is split because b is a hex digit and would join the escape. The last
  // case passes its length, 9, since the embedded NUL would otherwise end it; it is valid UTF-8
  // yet still escaped.
  const Case cases[] = {
      {"plain", true, "plain"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true, "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a\xFF" "b", false, "a\\xFFb"},
      {"\xC3", false, "\\xC3"},                  // truncated sequence
      {"\xC0\xAF", false, "\\xC0\\xAF"},         // overlong '/'
      {"\xE0\x80\xAF", false, "\\xE0\\x80\\xAF"},  // overlong, three bytes
      {"\xED\xA0\x80", false, "\\xED\\xA0\\x80"},  // a surrogate
      {"\xF4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
      {"\x80", false, "\\x80"},
      {std::string("nul\0tab\t\\", 9), true, "nul\\x00tab\\t\\\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json::IsValidUtf8(c.text), c.valid) << json::EscapeForLog(c.text);
    EXPECT_EQ(json::EscapeForLog(c.text), c.escaped);
    // The escaped form must be valid UTF-8 even when the input was not.
    EXPECT_TRUE(json::IsValidUtf8(json::EscapeForLog(c.text)));
  }
  EXPECT_EQ(json::EscapeForLog(std::string(300, 'x'), 4), "xxxx...");
}

TEST(Base64Test, EncodesDecodesAndRefusesGarbage) {
  struct Case {
    std::string plain;
    std::string encoded;
  };
  // Lengths 0 to 6 cover each padding form twice. The last case encodes to the indices 0, 15, 63
  // and 62, which brings in both characters that the URL alphabet replaces.
  const Case cases[] = {{"", ""},
                        {"f", "Zg=="},
                        {"fo", "Zm8="},
                        {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="},
                        {"fooba", "Zm9vYmE="},
                        {"foobar", "Zm9vYmFy"},
                        {std::string("\0\xff\xfe", 3), "AP/+"}};
  for (const Case& c : cases) {
    EXPECT_EQ(json::Base64Encode(c.plain), c.encoded);
    EXPECT_EQ(json::Base64Decode(c.encoded), c.plain) << c.encoded;
  }
  EXPECT_EQ(json::Base64Decode("Zm9v\nYmFy"), "foobar");
  EXPECT_EQ(json::Base64Decode("Zg"), "f");  // padding left out
  // In turn: six bits that make no byte, a foreign character, data after padding, too much
  // padding, and the URL alphabet given to the standard decoder.
  for (const char* bad : {"Z", "Zm9v!", "Zg=a", "Z===", "AP_-"}) {
    EXPECT_EQ(json::Base64Decode(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(json::Base64UrlEncode(std::string("\0\xff\xfe", 3)), "AP_-");
  EXPECT_EQ(json::Base64UrlDecode("AP_-"), std::string("\0\xff\xfe", 3));
  // A token's payload: URL alphabet without padding.
  const std::string payload = R"({"uid":"u1","exp":1700000000})";
  // The payload has 29 bytes, not a multiple of three, so this covers a length for which standard
  // Base64 would add padding.
  EXPECT_EQ(json::Base64UrlDecode(json::Base64UrlEncode(payload)), payload);
}

}  // namespace
