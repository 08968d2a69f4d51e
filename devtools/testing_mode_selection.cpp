/*
 * Keeps the choices behind a developer round, fills them at random, and turns them into a round
 * and a stored JSON record. OnCreated must run first: it gives the selections their card and chunk
 * lists, draws random picks and then lets LoadSelection overwrite them. Button handlers change the
 * selections afterwards, and a streak change also goes straight out through a hook. Play checks
 * the picks, passes the round on, saves and closes; Close withdraws the round and saves nothing.
 * An unset hook is skipped or replaced by a default value.
 */
#include "devtools/testing_mode_selection.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/utils/random_source.h"

namespace devtools {
namespace {

constexpr int kMinRandomLevel = 1;
constexpr int kMaxRandomLevel = 49;

// Members the text leaves out keep their defaults; a member of the wrong kind is an error.
template <class T>
void Read(const nlohmann::json& j, const char* name, T& into) {
  // A member stored as null counts as present, so get throws instead of keeping the default.
  if (const auto it = j.find(name); it != j.end()) into = it->get<T>();
}

}  // namespace

std::string TestingModeSelected::ToJson() const {
  // ordered_json keeps the order of insertion; plain json would sort the names and put
  // AllyCannonCardId first.
  nlohmann::ordered_json j;
  j["ChunkNames"] = ChunkNames;
  j["FlowDifficultyStreak"] = FlowDifficultyStreak;
  j["PlayerCannonDifficultyMultiplier"] = PlayerCannonDifficultyMultiplier;
  j["AllyCannonCardId"] = AllyCannonCardId;
  j["AllyCannonLevel"] = AllyCannonLevel;
  j["AllyMobCardId"] = AllyMobCardId;
  j["AllyMobLevel"] = AllyMobLevel;
  j["AllyChampionCardId"] = AllyChampionCardId;
  j["AllyChampionLevel"] = AllyChampionLevel;
  j["RivalMobCardId"] = RivalMobCardId;
  j["RivalMobLevel"] = RivalMobLevel;
  j["RivalChampionCardId"] = RivalChampionCardId;
  j["RivalChampionLevel"] = RivalChampionLevel;
  return j.dump();
}

TestingModeSelected TestingModeSelected::FromJson(const std::string& text) {
  try {
    const nlohmann::json j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::runtime_error("the remembered choice is not a JSON object");
    TestingModeSelected s;
    Read(j, "ChunkNames", s.ChunkNames);
    Read(j, "FlowDifficultyStreak", s.FlowDifficultyStreak);
    Read(j, "PlayerCannonDifficultyMultiplier", s.PlayerCannonDifficultyMultiplier);
    Read(j, "AllyCannonCardId", s.AllyCannonCardId);
    Read(j, "AllyCannonLevel", s.AllyCannonLevel);
    Read(j, "AllyMobCardId", s.AllyMobCardId);
    Read(j, "AllyMobLevel", s.AllyMobLevel);
    Read(j, "AllyChampionCardId", s.AllyChampionCardId);
    Read(j, "AllyChampionLevel", s.AllyChampionLevel);
    Read(j, "RivalMobCardId", s.RivalMobCardId);
    Read(j, "RivalMobLevel", s.RivalMobLevel);
    Read(j, "RivalChampionCardId", s.RivalChampionCardId);
    Read(j, "RivalChampionLevel", s.RivalChampionLevel);
    return s;
  } catch (const nlohmann::json::exception& e) {
    // Parse errors and members of the wrong kind arrive as json exceptions and leave as the one
    // type callers are promised. The not-an-object error above is already that type and passes
    // this handler by.
    throw std::runtime_error(e.what());
  }
}

void TestingModeFlowMultiplier::InitDifficulty(int streak) {
  UpdateStreak(streak);
  UpdateFlowDifficulty();
}

// Clamps first, then hands the count to the hook, so the stored number is never negative. The
// multiplier is not refreshed here: callers that show it call UpdateFlowDifficulty next, in that
// order, because getMultiplier works from the stored count.
void TestingModeFlowMultiplier::UpdateStreak(int streak) {
  m_CurrentStreak = std::max(0, streak);
  if (m_Hooks.setConsecutiveWins) m_Hooks.setConsecutiveWins(m_CurrentStreak);
}

void TestingModeFlowMultiplier::UpdateFlowDifficulty() {
  m_Multiplier = m_Hooks.getMultiplier ? m_Hooks.getMultiplier() : 1.0f;
}

void TestingModeFlowMultiplier::OnPlusButtonClicked() {
  // Past the largest int the streak stays put rather than wrapping to a negative count.
  if (m_CurrentStreak < std::numeric_limits<int>::max()) UpdateStreak(m_CurrentStreak + 1);
  UpdateFlowDifficulty();
}

// Needs no lower check of its own: at 0 the step asks for -1, which UpdateStreak turns back into 0
// and stores again.
void TestingModeFlowMultiplier::OnLessButtonClicked() {
  UpdateStreak(m_CurrentStreak - 1);
  UpdateFlowDifficulty();
}

void TestingModeCardSelection::SetCard(const TestingModeCard& card, int level, bool isRival) {
  m_Card = card;
  m_IsRival = isRival;
  UpdateLevel(level);
}

// Sets the level and its label together so that the two cannot drift apart; level 7 gives "7", a
// line break and "lvl".
void TestingModeCardSelection::UpdateLevel(int level) {
  m_CardLevel = level;
  m_LevelLabel = fmt::format("{}\nlvl", level);
}

// An index outside the list leaves the card, level and rival flag as they were.
void TestingModeCardSelection::OnCardChosen(std::size_t index) {
  if (index >= m_CardConfigs.size()) {
    engine::log::Error("[TestingMode] there is no card {} in the list of {}", index,
                       m_CardConfigs.size());
    return;
  }
  SetCard(m_CardConfigs[index], m_CardLevel, m_IsRival);
}

void TestingModeLevelSelection::SetChunks(std::vector<std::string> chunks) {
  m_SelectedChunkLinks = std::move(chunks);
}

void TestingModeLevelSelection::UpdateChunk(std::size_t index, const std::string& chunk) {
  // A round has two chunk slots, 0 and 1; other indexes are ignored.
  if (index > 1) return;
  // Grows the list just enough to hold the slot: index 1 on an empty list makes two entries, and
  // slot 0 stays an empty name.
  if (m_SelectedChunkLinks.size() <= index) m_SelectedChunkLinks.resize(index + 1);
  m_SelectedChunkLinks[index] = chunk;
}

void TestingModeLevelSelection::RandomizeLevels(foundation::IRandomSource& random) {
  const int count = static_cast<int>(m_AllChunkLinks.size());
  if (count == 0) {
    engine::log::Error("[TestingMode] there are no chunks to choose a level from");
    return;
  }
  const std::string& first = m_AllChunkLinks[static_cast<std::size_t>(random.Range(0, count))];
  // Compares names, not the number of entries: a list of A, A has two entries but no second
  // choice, and the redraw loop below would never end on it. With A, A, B the loop can always
  // finish, though it may draw A several times first.
  const bool anotherExists = std::any_of(m_AllChunkLinks.begin(), m_AllChunkLinks.end(),
                                         [&](const std::string& c) { return c != first; });
  if (!anotherExists) {
    engine::log::Warning("[TestingMode] only the chunk {} can be chosen: it is both chunks", first);
    SetChunks({first, first});
    return;
  }
  std::string second = first;
  while (second == first) second = m_AllChunkLinks[static_cast<std::size_t>(random.Range(0, count))];
  SetChunks({first, second});
}

// The flow multiplier copies its hooks from m_Hooks, not from the parameter, which has been moved
// from by then. This relies on m_Hooks being declared before m_FlowMultiplier. It is a copy
// because Play still calls m_Hooks.flow itself.
TestingModeSelection::TestingModeSelection(Catalogue catalogue, std::vector<std::string> allChunks,
                                           engine::prefs::IPlayerPrefs& prefs,
                                           foundation::IRandomSource& random, Hooks hooks,
                                           float cannonFactorIncrement)
    : m_Catalogue(std::move(catalogue)),
      m_AllChunks(std::move(allChunks)),
      m_Prefs(prefs),
      m_Random(random),
      m_Hooks(std::move(hooks)),
      m_FlowMultiplier(m_Hooks.flow),
      m_CannonMultiplier(cannonFactorIncrement) {}

// The lists must be in place before the random draws, and LoadSelection comes last so that a
// remembered choice wins over them. If it fails part way, the random picks fill whatever it did
// not reach.
void TestingModeSelection::OnCreated() {
  m_AllyCardCannonSelection.Init(m_Catalogue.cannons);
  m_AllyCardMobSelection.Init(m_Catalogue.mobs);
  m_RivalCardMobSelection.Init(m_Catalogue.mobs);
  m_AllyCardChampionSelection.Init(m_Catalogue.champions);
  m_RivalCardChampionSelection.Init(m_Catalogue.champions);
  // Without the hook the champion counts as unavailable. Visibility is all this changes: the
  // champion selection still gets a card, and Play still requires one.
  m_AllyCardChampionSelection.m_Visible = m_Hooks.isChampionAvailable && m_Hooks.isChampionAvailable();
  m_RivalCardChampionSelection.m_Visible = false;
  m_LevelSelection.Init(m_AllChunks);
  // The count that is read also goes back out through setConsecutiveWins, with a negative one
  // raised to 0.
  m_FlowMultiplier.InitDifficulty(m_Hooks.getConsecutiveWins ? m_Hooks.getConsecutiveWins() : 0);
  m_CannonMultiplier.InitValue(kInitialCannonFactor);
  RandomizeAllyCards();
  RandomizeRivalCards();
  // The first pick may take one chunk twice; only the randomise button insists on two.
  if (!m_AllChunks.empty()) {
    const int count = static_cast<int>(m_AllChunks.size());
    m_LevelSelection.SetChunks({m_AllChunks[static_cast<std::size_t>(m_Random.Range(0, count))],
                                m_AllChunks[static_cast<std::size_t>(m_Random.Range(0, count))]});
  }
  LoadSelection();
}

// With an empty list the selection keeps what it had, which on first creation is no card; Play
// then refuses if that selection is one it needs.
void TestingModeSelection::Randomize(TestingModeCardSelection& selection, bool isRival) {
  const int count = static_cast<int>(selection.Cards().size());
  if (count == 0) {
    engine::log::Warning("[TestingMode] a card selection has no cards to choose from");
    return;
  }
  const TestingModeCard& card = selection.Cards()[static_cast<std::size_t>(m_Random.Range(0, count))];
  // Range leaves out its upper end, so the 1 is added to let level 49 be drawn.
  selection.SetCard(card, m_Random.Range(kMinRandomLevel, kMaxRandomLevel + 1), isRival);
}

void TestingModeSelection::RandomizeAllyCards() {
  Randomize(m_AllyCardMobSelection, false);
  Randomize(m_AllyCardChampionSelection, false);  // even while hidden: the round uses it
  Randomize(m_AllyCardCannonSelection, false);
}

void TestingModeSelection::RandomizeRivalCards() {
  Randomize(m_RivalCardMobSelection, true);
  Randomize(m_RivalCardChampionSelection, true);
}

// Applies the record in steps: chunks, streak, cannon factor, then the cards one by one. Any
// exception ends in the log and never reaches the caller, so a stale record cannot stop the screen
// from opening.
void TestingModeSelection::LoadSelection() {
  if (!m_Prefs.HasKey(TestingModeScreenSelection)) return;
  try {
    const TestingModeSelected s =
        TestingModeSelected::FromJson(m_Prefs.GetString(TestingModeScreenSelection, ""));
    // Names after the second are ignored; fewer than two fail before anything has been changed.
    if (s.ChunkNames.size() < 2) {
      throw std::runtime_error(fmt::format("{} chunk names, two are needed", s.ChunkNames.size()));
    }
    auto chunk = [this](const std::string& name) {
      if (std::find(m_AllChunks.begin(), m_AllChunks.end(), name) == m_AllChunks.end()) {
        throw std::runtime_error(fmt::format("there is no chunk '{}'", name));
      }
      return name;
    };
    // Both names are looked up before SetChunks runs, so an unknown second name leaves the current
    // pair whole.
    m_LevelSelection.SetChunks({chunk(s.ChunkNames[0]), chunk(s.ChunkNames[1])});
    // This also overwrites the player's stored consecutive wins, and a later failure on a card
    // does not undo it.
    m_FlowMultiplier.UpdateStreak(s.FlowDifficultyStreak);
    m_FlowMultiplier.UpdateFlowDifficulty();
    m_CannonMultiplier.UpdateValue(s.PlayerCannonDifficultyMultiplier);
    // Looks only in the selection's own list, so a mob's id is not found among the champions. The
    // level is taken from the record unchecked.
    auto show = [](TestingModeCardSelection& selection, int id, int level, bool isRival) {
      const auto it = std::find_if(selection.Cards().begin(), selection.Cards().end(),
                                   [id](const TestingModeCard& c) { return c.Id == id; });
      if (it == selection.Cards().end()) throw std::runtime_error(fmt::format("there is no card {}", id));
      selection.SetCard(*it, level, isRival);
    };
    show(m_AllyCardMobSelection, s.AllyMobCardId, s.AllyMobLevel, false);
    show(m_AllyCardChampionSelection, s.AllyChampionCardId, s.AllyChampionLevel, false);
    show(m_AllyCardCannonSelection, s.AllyCannonCardId, s.AllyCannonLevel, false);
    show(m_RivalCardMobSelection, s.RivalMobCardId, s.RivalMobLevel, true);
    // Last in line, so a missing rival champion, which Play does not ask for, costs none of the
    // other restored choices.
    show(m_RivalCardChampionSelection, s.RivalChampionCardId, s.RivalChampionLevel, true);
  } catch (const std::exception& e) {
    engine::log::Error("[TestingMode]Couldn't load previous selected items {}", e.what());
  }
}

TestingModeSelected TestingModeSelection::Selected() const {
  TestingModeSelected s;
  s.ChunkNames = m_LevelSelection.SelectedChunkLinks();
  s.FlowDifficultyStreak = m_FlowMultiplier.CurrentStreak();
  s.PlayerCannonDifficultyMultiplier = m_CannonMultiplier.Value();
  // A selection without a card is recorded as id 0, which loads back only if its list has a card
  // with that id.
  auto id = [](const TestingModeCardSelection& c) { return c.CardData() ? c.CardData()->Id : 0; };
  s.AllyCannonCardId = id(m_AllyCardCannonSelection);
  s.AllyCannonLevel = m_AllyCardCannonSelection.Level();
  s.AllyMobCardId = id(m_AllyCardMobSelection);
  s.AllyMobLevel = m_AllyCardMobSelection.Level();
  s.AllyChampionCardId = id(m_AllyCardChampionSelection);
  s.AllyChampionLevel = m_AllyCardChampionSelection.Level();
  s.RivalMobCardId = id(m_RivalCardMobSelection);
  s.RivalMobLevel = m_RivalCardMobSelection.Level();
  s.RivalChampionCardId = id(m_RivalCardChampionSelection);
  s.RivalChampionLevel = m_RivalCardChampionSelection.Level();
  return s;
}

void TestingModeSelection::SaveSelection() {
  m_Prefs.SetString(TestingModeScreenSelection, Selected().ToJson());
  m_Prefs.Save();
}

void TestingModeSelection::OnPlayButtonClicked() {
  // The rival champion is left out because the round has no field for it. The check must come
  // before the units are built, since they dereference the optional card.
  const TestingModeCardSelection* needed[] = {&m_AllyCardCannonSelection, &m_AllyCardMobSelection,
                                              &m_RivalCardMobSelection, &m_AllyCardChampionSelection};
  if (m_LevelSelection.SelectedChunkLinks().size() < 2 ||
      std::any_of(std::begin(needed), std::end(needed), [](auto* s) { return !s->CardData(); })) {
    engine::log::Error("[TestingMode] the round needs two chunks, a cannon, two mobs and a champion");
    return;
  }
  TestingModeRound round;
  round.Chunks = m_LevelSelection.SelectedChunkLinks();
  // Stores the streak once more so that getMultiplier answers for the count on this screen, even
  // if the stored one was changed elsewhere in the meantime.
  m_FlowMultiplier.UpdateStreak(m_FlowMultiplier.CurrentStreak());
  round.FlowDifficultyMultiplier = m_Hooks.flow.getMultiplier ? m_Hooks.flow.getMultiplier() : 1.0f;
  round.PlayerCannonDifficultyFactor = m_CannonMultiplier.Value();
  auto unit = [](const TestingModeCardSelection& s) {
    return TestingModeRound::Unit{s.CardData()->ReferenceId, s.Level()};
  };
  round.Cannon = unit(m_AllyCardCannonSelection);
  round.AllyMob = unit(m_AllyCardMobSelection);
  round.EnemyMob = unit(m_RivalCardMobSelection);
  round.AllyChampion = unit(m_AllyCardChampionSelection);
  // The round is set before onPlayButtonPressed, so whatever that hook starts can already find it.
  // Moving it away is harmless to SaveSelection, which reads the selections again.
  if (m_Hooks.cheatRound) m_Hooks.cheatRound(std::move(round));
  SaveSelection();
  if (m_Hooks.onPlayButtonPressed) m_Hooks.onPlayButtonPressed();
  if (m_Hooks.close) m_Hooks.close();
}

void TestingModeSelection::OnCloseButtonClicked() {
  // An empty optional clears a round set by an earlier Play. Streak changes made on the screen
  // were stored as they happened and stay.
  if (m_Hooks.cheatRound) m_Hooks.cheatRound(std::nullopt);
  if (m_Hooks.close) m_Hooks.close();
}

}  // namespace devtools
