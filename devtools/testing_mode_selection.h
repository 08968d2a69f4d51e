#pragma once
// The testing-mode screen's choices, without the screen: two level chunks, the flow
// difficulty's streak, the player's cannon difficulty factor, and the cards (with levels) of
// the ally cannon, mob and champion and of the rival mob and champion. Play hands the round
// they make to the developer round override and remembers the choice in the preference store
// under "TestingModeScreen_Selection"; the next creation loads it back over a random choice.
//
//   TestingModeSelection screen(catalogue, chunks, prefs, random, hooks);
//   screen.OnCreated();            // random cards and chunks, then the remembered choice
//   screen.AllyMob().OnPlusButtonClicked();
//   screen.OnPlayButtonClicked();  // hooks.cheatRound(round), saved, hooks.onPlayButtonPressed()

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class IRandomSource;
}

namespace devtools {

// A card of the catalogue: its own id and the id of the cannon, mob or champion it refers to.
struct TestingModeCard {
  int Id = 0;
  int ReferenceId = 0;
  std::string Name;
};

// The remembered choice, stored as one JSON object with these members in this order.
struct TestingModeSelected {
  std::vector<std::string> ChunkNames;
  int FlowDifficultyStreak = 0;
  float PlayerCannonDifficultyMultiplier = 0.0f;
  int AllyCannonCardId = 0, AllyCannonLevel = 0;
  int AllyMobCardId = 0, AllyMobLevel = 0;
  int AllyChampionCardId = 0, AllyChampionLevel = 0;
  int RivalMobCardId = 0, RivalMobLevel = 0;
  int RivalChampionCardId = 0, RivalChampionLevel = 0;

  std::string ToJson() const;
  // Throws std::runtime_error for text that is not such an object.
  static TestingModeSelected FromJson(const std::string& text);
};

// What Play hands to the round override: the round's level and the set-up it plays with.
struct TestingModeRound {
  struct Unit {
    int ReferenceId = 0;
    int Level = 0;  // as chosen, 0 or below included: the managers take it as it is
  };
  std::vector<std::string> Chunks;
  float FlowDifficultyMultiplier = 1.0f;
  float PlayerCannonDifficultyFactor = 0.0f;
  Unit Cannon, AllyMob, EnemyMob, AllyChampion;
};

// A number stepped by plus and minus, never below 0.
template <class T>
class TestingModeNumberSelector {
 public:
  explicit TestingModeNumberSelector(T increment) : m_Increment(increment) {}
  virtual ~TestingModeNumberSelector() = default;
  void InitValue(T value) { UpdateValue(value); }
  void UpdateValue(T value) { m_Value = Clamp(value); }
  void OnPlusButtonClicked() { UpdateValue(Add(m_Value, m_Increment)); }
  void OnLessButtonClicked() { UpdateValue(Sub(m_Value, m_Increment)); }
  T Value() const { return m_Value; }

 protected:
  virtual T Clamp(T value) const { return value < T{} ? T{} : value; }
  virtual T Add(T value, T other) const { return value + other; }
  virtual T Sub(T value, T other) const { return value - other; }

 private:
  T m_Increment;
  T m_Value{};
};

using TestingModeIntSelector = TestingModeNumberSelector<int>;
using TestingModeFloatSelector = TestingModeNumberSelector<float>;

// The streak selector: a change is stored at once as the player's consecutive wins.
class TestingModeFlowMultiplier {
 public:
  struct Hooks {
    std::function<void(int)> setConsecutiveWins;
    // The multiplier the flow difficulty gives for the stored count.
    std::function<float()> getMultiplier;
  };
  explicit TestingModeFlowMultiplier(Hooks hooks) : m_Hooks(std::move(hooks)) {}
  void InitDifficulty(int streak);
  void UpdateStreak(int streak);
  void UpdateFlowDifficulty();
  void OnPlusButtonClicked();
  void OnLessButtonClicked();
  int CurrentStreak() const { return m_CurrentStreak; }
  float Multiplier() const { return m_Multiplier; }

 private:
  Hooks m_Hooks;
  int m_CurrentStreak = 0;
  float m_Multiplier = 1.0f;
};

class TestingModeCardSelection {
 public:
  void Init(std::vector<TestingModeCard> cardConfigs) { m_CardConfigs = std::move(cardConfigs); }
  void SetCard(const TestingModeCard& card, int level, bool isRival);
  // Levels go up and down without a bound.
  void UpdateLevel(int level);
  void OnPlusButtonClicked() { UpdateLevel(m_CardLevel + 1); }
  void OnLessButtonClicked() { UpdateLevel(m_CardLevel - 1); }
  // The list's choice: that card at the current level and rival flag.
  void OnCardChosen(std::size_t index);

  const std::vector<TestingModeCard>& Cards() const { return m_CardConfigs; }
  const std::optional<TestingModeCard>& CardData() const { return m_Card; }
  int Level() const { return m_CardLevel; }
  bool IsRival() const { return m_IsRival; }
  const std::string& LevelLabel() const { return m_LevelLabel; }
  bool m_Visible = true;

 private:
  std::vector<TestingModeCard> m_CardConfigs;
  std::optional<TestingModeCard> m_Card;
  int m_CardLevel = 0;
  bool m_IsRival = false;
  std::string m_LevelLabel;
};

class TestingModeLevelSelection {
 public:
  void Init(std::vector<std::string> allChunks) { m_AllChunkLinks = std::move(allChunks); }
  void SetChunks(std::vector<std::string> chunks);
  void UpdateChunk(std::size_t index, const std::string& chunk);
  // Two different chunks at random; with fewer than two chunks to choose from, the only one
  // twice (logged), as no second one can differ.
  void RandomizeLevels(foundation::IRandomSource& random);
  const std::vector<std::string>& SelectedChunkLinks() const { return m_SelectedChunkLinks; }
  const std::vector<std::string>& AllChunks() const { return m_AllChunkLinks; }

 private:
  std::vector<std::string> m_AllChunkLinks;
  std::vector<std::string> m_SelectedChunkLinks;
};

class TestingModeSelection {
 public:
  static constexpr const char* TestingModeScreenSelection = "TestingModeScreen_Selection";
  static constexpr float kInitialCannonFactor = 3.0f;

  struct Catalogue {
    std::vector<TestingModeCard> cannons, mobs, champions;
  };
  struct Hooks {
    std::function<bool()> isChampionAvailable;
    std::function<int()> getConsecutiveWins;
    TestingModeFlowMultiplier::Hooks flow;
    // The developer round: set by Play, cleared (none) by Back.
    std::function<void(std::optional<TestingModeRound>)> cheatRound;
    std::function<void()> onPlayButtonPressed;
    std::function<void()> close;
  };

  TestingModeSelection(Catalogue catalogue, std::vector<std::string> allChunks,
                       engine::prefs::IPlayerPrefs& prefs, foundation::IRandomSource& random,
                       Hooks hooks, float cannonFactorIncrement = 0.1f);

  void OnCreated();
  void RandomizeAllyCards();
  void RandomizeRivalCards();
  // The remembered choice over the current one; a choice that cannot be applied stops at the
  // first failure with an error line, keeping what was applied before it.
  void LoadSelection();
  void SaveSelection();
  // Nothing without a card in each of the four used selections (logged): the round needs them.
  void OnPlayButtonClicked();
  void OnCloseButtonClicked();

  TestingModeCardSelection& AllyCannon() { return m_AllyCardCannonSelection; }
  TestingModeCardSelection& AllyMob() { return m_AllyCardMobSelection; }
  TestingModeCardSelection& AllyChampion() { return m_AllyCardChampionSelection; }
  TestingModeCardSelection& RivalMob() { return m_RivalCardMobSelection; }
  TestingModeCardSelection& RivalChampion() { return m_RivalCardChampionSelection; }
  TestingModeLevelSelection& Level() { return m_LevelSelection; }
  TestingModeFlowMultiplier& Flow() { return m_FlowMultiplier; }
  TestingModeFloatSelector& CannonMultiplier() { return m_CannonMultiplier; }

 private:
  void Randomize(TestingModeCardSelection& selection, bool isRival);
  TestingModeSelected Selected() const;

  Catalogue m_Catalogue;
  std::vector<std::string> m_AllChunks;
  engine::prefs::IPlayerPrefs& m_Prefs;
  foundation::IRandomSource& m_Random;
  Hooks m_Hooks;
  TestingModeCardSelection m_AllyCardMobSelection, m_AllyCardChampionSelection,
      m_AllyCardCannonSelection, m_RivalCardMobSelection, m_RivalCardChampionSelection;
  TestingModeLevelSelection m_LevelSelection;
  TestingModeFlowMultiplier m_FlowMultiplier;
  TestingModeFloatSelector m_CannonMultiplier;
};

}  // namespace devtools
