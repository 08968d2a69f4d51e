// Configuration containers by id and by name, and the CSV reader.

#include <gtest/gtest.h>

#include "engine/json/json.h"
#include "engine/log/log.h"
#include "foundation/config/configurations.h"
#include "foundation/config/csv_to_object.h"
#include "foundation/config/unique_configs_container.h"

namespace foundation {
namespace {

// The container finds entries by the Id field, and the type's name appears in its error message.
struct MobConfig {
  int Id = -1;
  std::string label;
};

TEST(UniqueConfigsContainerTest, UnknownIdLogsOnceAndFallsBackToTheFirst) {
  // Id 5 occurs twice and the earlier entry, "b", wins. Unknown id 7 falls back to the first entry
  // in the list, "a".
  UniqueConfigsContainer<MobConfig> container({{3, "a"}, {5, "b"}, {5, "c"}});
  EXPECT_EQ(container.GetConfig(5)->label, "b");
  engine::log::Capture capture;
  const MobConfig* fallback = container.GetConfig(7);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->label, "a");
  EXPECT_EQ(capture.Count("Trying to get a config of a MobConfig that doesn't exist. Id: 7"), 1u);
  UniqueConfigsContainer<MobConfig> empty;
  // With no first entry to fall back on the result is null, so callers must check for it.
  EXPECT_EQ(empty.GetConfig(1), nullptr);
}

struct SpeedConfig {
  std::string name;
  float speed = 0.0f;
  const std::string& Name() const { return name; }
};

TEST(ConfigurationsTest, CurrentNameSelectsAnEntryOrTheDefault) {
  Configurations<SpeedConfig> configs({"Default", 1.0f}, {{"AI_Specific", 2.0f}, {"Fast", 3.0f}});
  EXPECT_FLOAT_EQ(configs.GetCurrentConfig("AI_Specific").speed, 2.0f);
  EXPECT_FLOAT_EQ(configs.GetCurrentConfig("Unknown").speed, 1.0f);
  EXPECT_FLOAT_EQ(configs.GetCurrentConfig("").speed, 1.0f);
  // Holds one chosen name per config type. A type without a choice gives an empty name, which
  // selects the default entry.
  CurrentConfigNames names;
  EXPECT_FLOAT_EQ(configs.GetCurrentConfig(names).speed, 1.0f);
  names.Set<SpeedConfig>("Fast");
  EXPECT_FLOAT_EQ(configs.GetCurrentConfig(names).speed, 3.0f);
  EXPECT_EQ(names.Get<MobConfig>(), "");

  // Opened before the container is built, so an error logged during construction counts too. Of
  // two entries with one name the first is kept.
  engine::log::Capture capture;
  Configurations<SpeedConfig> twice({"Default", 1.0f}, {{"A", 2.0f}, {"A", 3.0f}});
  EXPECT_FLOAT_EQ(twice.GetCurrentConfig("A").speed, 2.0f);
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 1u);
}

// Level stays raw JSON so the tests can see which kind of value the reader chose for a field.
struct Card {
  std::string Name;
  nlohmann::json Level;
};
// Both lookups use at, which throws on a missing key; Parse turns that into a skipped record.
void from_json(const nlohmann::json& j, Card& c) {
  j.at("Name").get_to(c.Name);
  c.Level = j.at("Level");
}

TEST(CSVToObjectTest, ReadsTypedRecords) {
  const auto cards =
      CSVToObject::Parse<Card>("Name,Level\nArcher,3\n\"Knight, Sir\",true\n", false);
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].Name, "Archer");
  EXPECT_TRUE(cards[0].Level.is_number_integer());
  EXPECT_EQ(cards[0].Level.get<int>(), 3);
  EXPECT_EQ(cards[1].Name, "Knight, Sir");
  EXPECT_TRUE(cards[1].Level.is_boolean());
  EXPECT_TRUE(cards[1].Level.get<bool>());
  EXPECT_EQ(CSVToObject::Parse<Card>("Name,Level\nA,1\nB,2\n", true).size(), 1u);
}

// The JSON library compares integers and floating-point numbers by value, so this table checks
// amounts and not number kinds. Text that is not wholly a number or a boolean, such as "1,5" or
// "NaN", stays a string.
TEST(CSVToObjectTest, FieldValues) {
  struct Case {
    const char* text;
    nlohmann::json expected;
  } cases[] = {
      {"42", 42},     {"-7", -7},       {"+5", 5},
      {"1.5", 1.5},   {"2e3", 2000.0},  {"3000000000", 3000000000.0},
      {"TRUE", true}, {"false", false}, {"1,5", "1,5"},
      {"NaN", "NaN"}, {"", ""},         {"say \"hi\" \\", "say \"hi\" \\"},
  };
  for (const Case& c : cases) EXPECT_EQ(CSVToObject::FieldValue(c.text), c.expected) << c.text;
}

TEST(CSVToObjectTest, MalformedLinesAreLoggedAndSkipped) {
  engine::log::Capture capture;
  // Too many fields, too few fields, a back-slash and quotes in text, CRLF endings.
  const auto records = CSVToObject::ParseRecords(
      "Name,Level\r\nA,1,2\r\nB\r\nC:\\dir,\"x\"\"y\"\r\nD,4\r\n\r\n", false);
  // "A,1,2" and "B" are dropped with one error each, and the blank last line is ignored without
  // one. The carriage return must be stripped, or the last field would be the text "4\r" instead
  // of the number 4. The doubled quote inside the quoted field vanishes, leaving xy.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["Name"], "C:\\dir");
  EXPECT_EQ(records[0]["Level"], "xy");
  EXPECT_EQ(records[1]["Level"], 4);
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 2u);
  // A record that the type cannot read is skipped too.
  const auto cards = CSVToObject::Parse<Card>("Name,Other\nA,1\n", false);
  EXPECT_TRUE(cards.empty());
}


TEST(CSVToObjectTest, TextThatIsNotUtf8IsSkippedAloneAndNeverThrows) {
  engine::log::Capture capture;
  std::vector<Card> cards;
  // The first record has no Level, so reading it fails and its text is logged.
  EXPECT_NO_THROW(cards = CSVToObject::Parse<Card>("Name,Other\nA\xff,1\nB,2\n", false));
  EXPECT_TRUE(cards.empty());
  EXPECT_TRUE(capture.Contains("line 2 is not UTF-8 text; it is skipped: \"A\\xFF,1\""));
  EXPECT_TRUE(capture.Contains("cannot read the record {\"Name\":\"B\""));

  // In the header, C3 opens a two-byte character that "m" cannot finish, so that column is lost.
  // C3 A9 is a complete character, so its record survives with Level alone; a lone 80 is invalid
  // and drops its whole record.
  const auto records = CSVToObject::ParseRecords("Na\xC3me,Level\nA\xC3\xA9,1\nB\x80,2\n", false);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(engine::json::Dump(records[0]), R"({"Level":1})");  // the broken column left out
}

struct LevelRow {
  int Level = -1;
};
// Unlike the at lookups for Card, ReadInt replaces an unusable value with -1 and logs a warning,
// so the row is kept.
void from_json(const nlohmann::json& j, LevelRow& r) { r.Level = engine::json::ReadInt(j, "Level", -1, "LevelRow"); }

TEST(CSVToObjectTest, IntegerColumnsBeyond32BitsReadAsTheDefault) {
  engine::log::Capture capture;
  const auto rows = CSVToObject::Parse<LevelRow>("Level\n3000000000\n2.5\n-7\n", false);
  ASSERT_EQ(rows.size(), 3u);
  // 3000000000 exceeds the 32-bit maximum of 2147483647 and 2.5 is not whole, so both read as -1,
  // giving the two warnings; -7 is read as it stands.
  EXPECT_EQ(rows[0].Level, -1);
  EXPECT_EQ(rows[1].Level, -1);
  EXPECT_EQ(rows[2].Level, -7);
  EXPECT_EQ(capture.Count(engine::log::Level::Warning), 2u);
}

}  // namespace
}  // namespace foundation
