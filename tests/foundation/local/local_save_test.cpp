/*
 * Pins the stored text and the failure behaviour of two local key-value stores kept in the player
 * prefs. SaveManager writes plain text values and JsonSaveManager writes JSON ones; each
 * serialises its dictionary as two parallel lists under a prefs key built from the given prefix.
 * Set updates the prefs at once, and a newly built manager reads them back. The persistent
 * variables and lists on top add their own cached copy, which the last test compares with the
 * store.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/local/save_manager.h"

namespace {

using foundation::JsonSaveManager;
using foundation::LocalDateTime;
using foundation::SaveManager;

TEST(LocalSave, ValuesRoundTripInTheTwoListLayout) {
  engine::prefs::MemoryPlayerPrefs prefs;
  {
    // The inner scope ends both managers, so the reads after it can rely only on what reached the
    // prefs.
    SaveManager save(prefs, "Velmora");
    save.Set("flag", true);
    EXPECT_EQ(prefs.GetString("Velmora_SAVE_"), R"({"m_Keys":["flag"],"m_Values":["True"]})");
    save.Set("count", 42);
    save.Set("ratio", 0.1f);
    // 250 microseconds are 2500 units of 100 ns, which the seven fraction digits show as .0002500.
    const LocalDateTime when{
        std::chrono::sys_days{std::chrono::year{2024} / 5 / 1}.time_since_epoch() +
        std::chrono::hours{13} + std::chrono::microseconds{250}};
    save.Set("when", when);
    JsonSaveManager json(prefs, "Velmora");
    json.Set("list", std::vector<int>{3, 1});
  }
  EXPECT_EQ(prefs.GetString("Velmora_SAVE_"),
            R"({"m_Keys":["flag","count","ratio","when"],"m_Values":["True","42","0.1",)"
            R"("2024-05-01T13:00:00.0002500"]})");
  // The list is JSON text inside a JSON string, so this layout nests two levels of encoding.
  EXPECT_EQ(prefs.GetString("Velmora_JSON_SAVE_"), R"({"m_Keys":["list"],"m_Values":["[3,1]"]})");

  SaveManager save(prefs, "Velmora");  // a new start reads the stored dictionary
  EXPECT_TRUE(save.Get("flag", false));
  EXPECT_EQ(save.Get("count", 0), 42);
  // Exact comparison is intended: the short text 0.1 has to parse back to the very same float.
  EXPECT_EQ(save.Get("ratio", 0.0f), 0.1f);
  EXPECT_EQ(foundation::ToRoundTripString(save.Get("when", LocalDateTime{})),
            "2024-05-01T13:00:00.0002500");
  JsonSaveManager json(prefs, "Velmora");
  EXPECT_EQ(json.Get("list", std::vector<int>{}), (std::vector<int>{3, 1}));
}

TEST(LocalSave, AbsentKeysGiveTheDefaultWithoutAWrite) {
  engine::prefs::MemoryPlayerPrefs prefs;
  SaveManager save(prefs, "P");
  foundation::PersistentVariable<int> variable(save, "missing", 7);
  EXPECT_EQ(variable.Value(), 7);
  EXPECT_EQ(save.Get("other", 9), 9);
  // Neither the variable nor the direct read may store its default, or a later change of a coded
  // default would not reach existing players.
  EXPECT_FALSE(prefs.HasKey("P_SAVE_"));
}

TEST(LocalSave, UnreadableValuesFallBackToTheDefaultAndAreLogged) {
  engine::prefs::MemoryPlayerPrefs prefs;
  // Three entries cannot be parsed as the type asked for, among them a number with a decimal
  // comma; the fourth is a date in another readable form. Hence three log lines, not four.
  prefs.SetString("P_SAVE_",
                  R"({"m_Keys":["n","b","d","legacy"],"m_Values":["12,5","maybe","yesterday",)"
                  R"("5/1/2024 1:00:00 PM"]})");
  SaveManager save(prefs, "P");
  engine::log::Capture capture;
  EXPECT_EQ(save.Get("n", 3), 3);
  EXPECT_FALSE(save.Get("b", false));
  EXPECT_EQ(save.Get("d", LocalDateTime{}), LocalDateTime{});
  // The general date form older versions wrote still reads.
  EXPECT_EQ(foundation::ToRoundTripString(save.Get("legacy", LocalDateTime{})),
            "2024-05-01T13:00:00.0000000");
  EXPECT_EQ(capture.Count("cannot be read"), 3u);
}

TEST(LocalSave, DamagedDictionariesAreKeptAsideAndUnevenListsKeepTheirPairs) {
  engine::prefs::MemoryPlayerPrefs prefs;
  prefs.SetString("P_SAVE_", "{not json");
  prefs.SetString("P_JSON_SAVE_", R"({"m_Keys":["a","b"],"m_Values":["1"]})");
  engine::log::Capture capture;
  SaveManager save(prefs, "P");
  JsonSaveManager json(prefs, "P");
  EXPECT_EQ(save.Data().Count(), 0u);
  // The damaged text is copied to a second key before the store starts empty, so the next save
  // cannot destroy the only copy.
  EXPECT_EQ(prefs.GetString("P_SAVE__unreadable"), "{not json");
  // Keys and values are paired by position: a gets 1, and the surplus key b does not cost the pair
  // before it.
  EXPECT_EQ(json.Get("a", 0), 1);
  EXPECT_TRUE(capture.Contains("there are 2 keys and 1 values after deserialization."));
}

TEST(LocalSave, JsonIntegersThatDoNotFitGiveTheDefault) {
  engine::prefs::MemoryPlayerPrefs prefs;
  // 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits. One element that does not fit,
  // such as 1e12, rejects the whole list instead of giving a partial one.
  prefs.SetString("P_JSON_SAVE_",
                  R"({"m_Keys":["big","half","list","ok"],)"
                  R"("m_Values":["4294967297","2.5","[1,1e12]","[4,5]"]})");
  JsonSaveManager json(prefs, "P");
  engine::log::Capture capture;
  EXPECT_EQ(json.Get("big", -1), -1);
  EXPECT_EQ(json.Get("half", -1), -1);
  EXPECT_EQ(json.Get("list", std::vector<int>{9}), std::vector<int>{9});
  EXPECT_EQ(json.Get("ok", std::vector<int>{}), (std::vector<int>{4, 5}));
  EXPECT_EQ(capture.Count("cannot be read"), 3u);
}

TEST(LocalSave, TextThatIsNotUtf8IsRefusedAloneAndLaterSavesGoOn) {
  engine::prefs::MemoryPlayerPrefs prefs;
  SaveManager save(prefs, "P");
  JsonSaveManager json(prefs, "P");
  engine::log::Capture capture;
  // The byte 0xFF cannot occur in valid UTF-8. The explicit length counts the four letters and
  // that byte.
  const std::string broken("name\xff", 5);
  EXPECT_FALSE(save.Set("nick", broken));
  EXPECT_FALSE(save.Set(broken, std::string("x")));
  EXPECT_FALSE(json.Set("nick", broken));
  EXPECT_FALSE(json.Set("names", std::vector<std::string>{"ok", broken}));
  EXPECT_EQ(capture.Count("name\\xFF"), 2u);  // logged with the byte escaped
  EXPECT_EQ(capture.Count("cannot be written"), 2u);

  EXPECT_TRUE(save.Set("coins", 5));
  EXPECT_TRUE(json.Set("names", std::vector<std::string>{"ok"}));
  // The refused entries left no trace in the dictionary; one kept there would be serialised again
  // with each later save.
  EXPECT_EQ(prefs.GetString("P_SAVE_"), R"({"m_Keys":["coins"],"m_Values":["5"]})");
  EXPECT_EQ(prefs.GetString("P_JSON_SAVE_"), R"({"m_Keys":["names"],"m_Values":["[\"ok\"]"]})");
  EXPECT_FALSE(save.HasKey("nick"));
}

TEST(LocalSave, PersistentVariablesShareOnlyThroughTheStore) {
  engine::prefs::MemoryPlayerPrefs prefs;
  SaveManager save(prefs, "P");
  foundation::PersistentVariable<int> first(save, "k", 0);
  foundation::PersistentVariable<int> second(save, "k", 0);
  first.SetValue(5);
  EXPECT_EQ(second.Value(), 5);
  first.SetValue(6);
  // The second variable took 5 at its first read and does not follow the other one's later write.
  EXPECT_EQ(second.Value(), 5);  // cached after its first read

  JsonSaveManager json(prefs, "P");
  foundation::PersistentList<int> list(json, "l", {1});
  // Value() hands out the list for editing in memory; the store learns of the change only through
  // PersistList.
  list.Value().push_back(2);
  EXPECT_FALSE(json.HasKey("l"));
  list.PersistList();
  EXPECT_EQ(json.Get("l", std::vector<int>{}), (std::vector<int>{1, 2}));

  foundation::PlayerPrefInteger integer(prefs, "i");
  EXPECT_EQ(integer.Value(), 0);
  integer.SetValue(4);
  EXPECT_EQ(prefs.GetInt("i"), 4);
}

}  // namespace
