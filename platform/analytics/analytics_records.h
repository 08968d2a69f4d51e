#pragma once
// The publisher SDK's analytics records as the game fills them, and the recorder that stands
// in for the SDK's delivery: every event is kept in order for tests and, when a file is set,
// appended to it as one JSON object per line (the data folder's events.jsonl in a game run):
//
//   {"kind":"custom_event","name":"chunk_started","providers":["publisher","game_analytics"],
//    "context":{"chunk_name":"chunk_01","level":"001","diorama_index":0,"diorama_type":"normal"}}
//
// Kinds: custom_event, game_started, game_finished, item_transaction. Numbers that are
// balances or prices are written as 64-bit integers or doubles, never rounded through float.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

using ContextProperties = nlohmann::ordered_json;

enum class TrackingGameMode : int { normal = 0, boss = 1, multifaction = 2, real_time_battle = 3, bonus = 4 };
enum class TrackingGameEndReason : int { lost = 0, quit = 1 };
enum class TrackingPvpAttackType : int { none = 0, direct = 1, revenge = 2, counter = 3, random = 4 };
enum class TrackingPvpAttackResult : int { None = 0, Success = 1, Defended = 2, Failed = 3 };
const char* ToString(TrackingGameMode mode);
const char* ToString(TrackingGameEndReason reason);
const char* ToString(TrackingPvpAttackType type);
const char* ToString(TrackingPvpAttackResult result);

// The SDK's analytics providers.
enum class AnalyticsProvider { Publisher, GameAnalytics };

struct GameStartedParameters {
  std::string level;
  TrackingGameMode gameMode = TrackingGameMode::normal;
  ContextProperties eventContextProperties = ContextProperties::object();
};

struct GameFinishedParameters {
  std::string level;
  int score = 0;
  std::optional<TrackingGameEndReason> gameEndReason;
  bool status = false;
  int egpsUsed = 0;
  int egpsRvUsed = 0;
  ContextProperties eventContextProperties = ContextProperties::object();
};

enum class ItemType : int { soft_currency = 0, hard_currency = 1, consumable = 2, persistent = 3, other = 4, unknown = 5 };
enum class TransactionType : int { In = 0, Out = 1 };

struct ItemTransactionParameters {
  std::string level;
  std::string item;  // the item's member name
  int itemValue = 0;  // the item's enumeration value
  ItemType itemType = ItemType::unknown;
  TransactionType transactionType = TransactionType::In;
  double unitCost = 0.0;
  std::int64_t nbUnits = 0;
  std::optional<std::string> currencyUsed;
  std::int64_t balance = 0;
  std::optional<std::string> iapLocalCurrency;
  std::string placement;
  int placementValue = 0;
  std::optional<std::string> subPlacement;
  std::optional<std::string> placementId;
  ContextProperties eventContextProperties = ContextProperties::object();
};

struct AnalyticsEvent {
  std::string kind;
  std::string name;
  nlohmann::ordered_json body;  // the whole line as written
};

class AnalyticsRecorder {
 public:
  AnalyticsRecorder() = default;
  // Appends to `file` (created with its folder when missing). A file that cannot be opened is
  // logged once; the events are still kept in memory. A link, a FIFO or anything else that is
  // not a regular file at the name is refused: events go nowhere else than into that file.
  explicit AnalyticsRecorder(const std::filesystem::path& file);
  ~AnalyticsRecorder();
  AnalyticsRecorder(const AnalyticsRecorder&) = delete;
  AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

  void CustomEvent(const std::string& name, const std::vector<AnalyticsProvider>& providers,
                   const ContextProperties& eventProperties, const ContextProperties& context);
  void GameStarted(const GameStartedParameters& p);
  void GameFinished(const GameFinishedParameters& p);
  void ItemTransaction(const ItemTransactionParameters& p);

  const std::vector<AnalyticsEvent>& Events() const { return m_Events; }
  // The events of one kind (and name, when given), in order.
  std::vector<AnalyticsEvent> Find(const std::string& kind, const std::string& name = "") const;
  void Clear() { m_Events.clear(); }

 private:
  void Write(AnalyticsEvent event);

  std::vector<AnalyticsEvent> m_Events;
  int m_File = -1;
  std::filesystem::path m_Path;
};

}  // namespace platform
