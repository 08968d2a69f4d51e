/*
 * Turns the game's analytics calls into JSON objects with a fixed key order, appends each as a
 * line to an optional log file and keeps it in memory. The four event methods build a body and
 * hand it to Write, which tries the file first and then stores the event; Find searches the stored
 * ones. A negative m_File means memory only, either from the start or after a failed open or
 * write.
 */
#include "platform/analytics/analytics_records.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/io/file_system.h"
#include "engine/log/log.h"

namespace platform {

// These names are the text that ends up in the log. A number outside the enumeration, possible
// through a cast, falls through the switch and reads as "normal".
const char* ToString(TrackingGameMode mode) {
  switch (mode) {
    case TrackingGameMode::normal: return "normal";
    case TrackingGameMode::boss: return "boss";
    case TrackingGameMode::multifaction: return "multifaction";
    case TrackingGameMode::real_time_battle: return "real_time_battle";
    case TrackingGameMode::bonus: return "bonus";
  }
  return "normal";
}

const char* ToString(TrackingGameEndReason reason) {
  return reason == TrackingGameEndReason::quit ? "quit" : "lost";
}

const char* ToString(TrackingPvpAttackType type) {
  switch (type) {
    case TrackingPvpAttackType::none: return "none";
    case TrackingPvpAttackType::direct: return "direct";
    case TrackingPvpAttackType::revenge: return "revenge";
    case TrackingPvpAttackType::counter: return "counter";
    case TrackingPvpAttackType::random: return "random";
  }
  return "none";
}

// The names here are capitalised, unlike those of the attack types: a missing result is "None", a
// missing type "none". Code that compares the text depends on the case.
const char* ToString(TrackingPvpAttackResult result) {
  switch (result) {
    case TrackingPvpAttackResult::None: return "None";
    case TrackingPvpAttackResult::Success: return "Success";
    case TrackingPvpAttackResult::Defended: return "Defended";
    case TrackingPvpAttackResult::Failed: return "Failed";
  }
  return "None";
}

namespace {

const char* ItemTypeName(ItemType type) {
  switch (type) {
    case ItemType::soft_currency: return "soft_currency";
    case ItemType::hard_currency: return "hard_currency";
    case ItemType::consumable: return "consumable";
    case ItemType::persistent: return "persistent";
    case ItemType::other: return "other";
    case ItemType::unknown: return "unknown";
  }
  return "unknown";
}

// Absent text becomes a JSON null, so the key stays in the record and differs from an empty
// string.
nlohmann::ordered_json Optional(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

}  // namespace

AnalyticsRecorder::AnalyticsRecorder(const std::filesystem::path& file) : m_Path(file) {
  std::error_code ec;
  // A failure to create the folder is not reported here, since the open below then fails and logs
  // its own reason.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::string error;
  // Append mode puts each write at the current end of the file, so lines of earlier runs are kept.
  m_File = engine::io::OpenRegularFile(file, O_WRONLY | O_APPEND | O_CREAT, &error);
  if (m_File < 0) {
    engine::log::Error("The analytics event log {} cannot be opened ({}); events stay in memory",
                       file.string(), error);
  } else {
    engine::log::Info("Analytics and economy events are written to {}", file.string());
  }
}

AnalyticsRecorder::~AnalyticsRecorder() {
  // Write sets m_File to -1 when it closes the file itself, which prevents a second close here.
  if (m_File >= 0) ::close(m_File);
}

// Takes the event by value so that it can be moved into memory at the end, whatever happened to
// the file.
void AnalyticsRecorder::Write(AnalyticsEvent event) {
  if (m_File >= 0) {
    // The compact form escapes line breaks inside texts, which keeps one event on one line.
    // Invalid UTF-8 is replaced, as the default handler would throw and lose the event.
    const std::string line =
        event.body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
    // One write per line, so that a line is never split by another writer of the file.
    std::size_t done = 0;
    // A write may take only part of the data: if 120 of 300 bytes went out, the next round sends
    // the remaining 180 from offset 120.
    while (done < line.size()) {
      const ssize_t n = ::write(m_File, line.data() + done, line.size() - done);
      // A signal interrupted the call before any byte was written, so the same piece is tried
      // again.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        engine::log::Error("The analytics event log {} cannot be written ({}); events stay in "
                           "memory",
                           m_Path.string(), std::strerror(errno));
        ::close(m_File);
        // Gives the file up for the rest of this recorder's life: later events skip the block
        // above, and the error is logged once rather than per event.
        m_File = -1;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  m_Events.push_back(std::move(event));
}

void AnalyticsRecorder::CustomEvent(const std::string& name,
                                    const std::vector<AnalyticsProvider>& providers,
                                    const ContextProperties& eventProperties,
                                    const ContextProperties& context) {
  nlohmann::ordered_json body;
  body["kind"] = "custom_event";
  body["name"] = name;
  auto list = nlohmann::ordered_json::array();
  for (AnalyticsProvider p : providers) {
    list.push_back(p == AnalyticsProvider::Publisher ? "publisher" : "game_analytics");
  }
  body["providers"] = std::move(list);
  // A default-constructed ContextProperties is null, not an object. It is written as {} so that a
  // reader finds an object under both keys.
  body["properties"] = eventProperties.is_null() ? ContextProperties::object() : eventProperties;
  body["context"] = context.is_null() ? ContextProperties::object() : context;
  Write({"custom_event", name, std::move(body)});
}

void AnalyticsRecorder::GameStarted(const GameStartedParameters& p) {
  nlohmann::ordered_json body;
  body["kind"] = "game_started";
  body["name"] = "game_started";
  body["level"] = p.level;
  body["gameMode"] = ToString(p.gameMode);
  body["context"] = p.eventContextProperties;
  Write({"game_started", "game_started", std::move(body)});
}

void AnalyticsRecorder::GameFinished(const GameFinishedParameters& p) {
  nlohmann::ordered_json body;
  body["kind"] = "game_finished";
  body["name"] = "game_finished";
  body["level"] = p.level;
  body["score"] = p.score;
  // A game that ended without a reason gets null here, which keeps it apart from "lost", the
  // enumeration's zero value.
  body["gameEndReason"] = p.gameEndReason ? nlohmann::ordered_json(ToString(*p.gameEndReason))
                                          : nlohmann::ordered_json(nullptr);
  body["status"] = p.status;
  body["egpsUsed"] = p.egpsUsed;
  body["egpsRvUsed"] = p.egpsRvUsed;
  body["context"] = p.eventContextProperties;
  Write({"game_finished", "game_finished", std::move(body)});
}

void AnalyticsRecorder::ItemTransaction(const ItemTransactionParameters& p) {
  nlohmann::ordered_json body;
  body["kind"] = "item_transaction";
  // The placement doubles as the event's name, so Find("item_transaction", placement) picks out
  // the transactions of one placement.
  body["name"] = p.placement;
  body["level"] = p.level;
  body["item"] = p.item;
  body["itemType"] = ItemTypeName(p.itemType);
  body["transactionType"] = p.transactionType == TransactionType::In ? "In" : "Out";
  body["unitCost"] = p.unitCost;
  body["nbUnits"] = p.nbUnits;
  body["currencyUsed"] = Optional(p.currencyUsed);
  body["balance"] = p.balance;
  body["iapLocalCurrency"] = Optional(p.iapLocalCurrency);
  body["placement"] = p.placement;
  body["subPlacement"] = Optional(p.subPlacement);
  body["placementId"] = Optional(p.placementId);
  body["context"] = p.eventContextProperties;
  Write({"item_transaction", p.placement, std::move(body)});
}

// Returns copies, which stay valid after Clear or further events. An empty name matches every
// event of the kind.
std::vector<AnalyticsEvent> AnalyticsRecorder::Find(const std::string& kind,
                                                    const std::string& name) const {
  std::vector<AnalyticsEvent> out;
  for (const AnalyticsEvent& e : m_Events) {
    if (e.kind == kind && (name.empty() || e.name == name)) out.push_back(e);
  }
  return out;
}

}  // namespace platform
