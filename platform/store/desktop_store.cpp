/*
 * Simulates purchases frame by frame: a request is settled when it is made, but its result waits
 * in a queue and reaches the registered listener from a later Tick. A completed purchase enters
 * the unfinished list and the ledger just before its delivery, and stays there until
 * FinishTransaction makes it the last transaction. The constructor reads the ledger, and the Tick
 * that makes the store ready queues those leftovers again. One frame counter drives both readiness
 * and due answers, so delays are measured in calls of Tick.
 */
#include "platform/store/desktop_store.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <utility>

#include "engine/io/file_system.h"
#include "engine/log/log.h"

namespace platform {
namespace {

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return text;
}

nlohmann::json TransactionToJson(const foundation::ProductReceivedInfo& info) {
  // TransactionFromJson reads these same keys, so renaming an id key would make the entries of
  // existing ledgers unreadable.
  return {{"ProductId", info.ProductId},
          {"TransactionID", info.TransactionID},
          {"Price", info.LocalizedPriceInfo.price},
          {"Currency", info.LocalizedPriceInfo.isoCurrencyCode}};
}

// Throws nlohmann::json::exception when an entry lacks its ids or has fields of the wrong type.
foundation::ProductReceivedInfo TransactionFromJson(const nlohmann::json& entry) {
  foundation::ProductReceivedInfo info;
  info.ProductId = entry.at("ProductId").get<std::string>();
  info.TransactionID = entry.at("TransactionID").get<std::string>();
  // Price and currency are optional: an entry without them still loads, with 0 and an empty code.
  info.LocalizedPriceInfo.price = entry.value("Price", 0.0);
  info.LocalizedPriceInfo.isoCurrencyCode = entry.value("Currency", std::string());
  return info;
}

}  // namespace

std::vector<StoreProduct> ReadStoreProducts(const nlohmann::json& asset) {
  std::vector<StoreProduct> products;
  const auto list = asset.find("Products");
  // On a value that is not an object find gives end(), so an asset of the wrong shape is also
  // caught here.
  if (list == asset.end() || !list->is_array()) {
    engine::log::Error("Store products: the asset has no \"Products\" list; the store sells nothing");
    return products;
  }
  for (const nlohmann::json& entry : *list) {
    // The try sits inside the loop, so an unreadable entry is skipped and the ones after it still
    // load.
    try {
      StoreProduct product;
      product.Id = Lower(entry.at("Id").get<std::string>());
      product.PriceText = entry.value("PriceText", std::string());
      product.Price = entry.value("Price", 0.0);
      product.Currency = entry.value("Currency", std::string());
      if (product.Id.empty() || product.Price < 0.0) {
        engine::log::Error("Store products: entry {} has no id or a negative price; left out",
                           entry.dump());
        continue;
      }
      products.push_back(std::move(product));
    } catch (const nlohmann::json::exception& e) {
      engine::log::Error("Store products: entry {} cannot be read ({}); left out", entry.dump(),
                         e.what());
    }
  }
  return products;
}

DesktopStore::DesktopStore(std::vector<StoreProduct> products, DesktopStoreConfig config,
                           std::filesystem::path ledgerFile, engine::io::IFileSystem& files)
    : m_Products(std::move(products)),
      m_Config(std::move(config)),
      m_LedgerFile(std::move(ledgerFile)),
      m_Files(files) {
  // A bad text is dropped, so the outcomes after it move up by one; with none left NextOutcome
  // gives Complete.
  for (const std::string& text : m_Config.Outcomes) {
    if (std::optional<ScriptedOutcome> outcome = ParseOutcome(text)) {
      m_Outcomes.push_back(*outcome);
    } else {
      engine::log::Error(
          "Desktop store: outcome '{}' is none of complete, cancelled, failed:<reason>; ignored",
          text);
    }
  }
  // A negative setting acts as 0, which makes the store ready at its first tick.
  m_Config.ReadyAfterFrames = std::max(0, m_Config.ReadyAfterFrames);
  // At least one frame, so an answer is not due in the frame of its request. With 2, a purchase
  // made at frame 10 is due at frame 12.
  m_Config.AnswerFrames = std::max(1, m_Config.AnswerFrames);
  // Ids carry the run's start so that two runs never hand out the same one, ledger or not.
  m_RunTag = std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  ReadLedger();
}

std::optional<DesktopStore::ScriptedOutcome> DesktopStore::ParseOutcome(const std::string& text) {
  if (text == "complete") return ScriptedOutcome{Outcome::Complete, {}};
  if (text == "cancelled") {
    return ScriptedOutcome{Outcome::Cancelled, foundation::QuorinPurchaseFailureReason::UserCancelled};
  }
  constexpr std::string_view kFailed = "failed:";
  // Searching backwards from position 0 can match only at the start, so this is a prefix test;
  // "failed:PaymentDeclined" leaves "PaymentDeclined" as the name.
  if (text.rfind(kFailed, 0) == 0) {
    const std::string_view name = std::string_view(text).substr(kFailed.size());
    // Tries the values from 0 up to Unknown, so a reason numbered above Unknown would not be
    // recognised.
    for (int i = 0; i <= static_cast<int>(foundation::QuorinPurchaseFailureReason::Unknown); ++i) {
      const auto reason = static_cast<foundation::QuorinPurchaseFailureReason>(i);
      if (foundation::PurchaseFailureReasonName(reason) == name) return ScriptedOutcome{Outcome::Failed, reason};
    }
  }
  return std::nullopt;
}

void DesktopStore::RegisterPurchaseDelegate(foundation::IPurchaseDelegateWithInfo& listener) {
  // A new listener has not heard that the store is ready, so the next Tick of a ready store tells
  // it; registering the current one again repeats nothing.
  if (m_Listener != &listener) m_InitializeReported = false;
  m_Listener = &listener;
}

void DesktopStore::UnregisterPurchaseDelegate(foundation::IPurchaseDelegateWithInfo& listener) {
  // Only the current listener empties the slot, so a late call from a replaced one leaves its
  // successor registered.
  if (m_Listener == &listener) m_Listener = nullptr;
}

// Compares exactly, so callers pass the id through Lower first. The pointer stays valid because
// m_Products does not change after construction.
const StoreProduct* DesktopStore::Find(const std::string& lowerId) const {
  for (const StoreProduct& product : m_Products) {
    if (product.Id == lowerId) return &product;
  }
  return nullptr;
}

std::string DesktopStore::GetLocalizedProductPrice(const std::string& productId) const {
  if (!m_Ready) return {};
  const StoreProduct* product = Find(Lower(productId));
  return product ? product->PriceText : std::string();
}

void DesktopStore::Queue(int delayFrames, std::function<void(foundation::IPurchaseDelegateWithInfo&)> deliver) {
  m_Answers.push_back({m_Frame + delayFrames, std::move(deliver)});
}

DesktopStore::ScriptedOutcome DesktopStore::NextOutcome() {
  if (m_Outcomes.empty()) return {};
  // With two outcomes, indexes 0, 1 and 2 pick entries 0, 1 and 1: the minimum holds the choice at
  // the last entry.
  const ScriptedOutcome outcome = m_Outcomes[std::min(m_OutcomeIndex, m_Outcomes.size() - 1)];
  ++m_OutcomeIndex;
  return outcome;
}

std::string DesktopStore::NewTransactionId() {
  return "desktop-" + std::to_string(m_RunTag) + "-" + std::to_string(m_NextTransaction++);
}

// Settles the result now and only queues its delivery. A request refused by the first three checks
// returns before NextOutcome, so it uses up no scripted outcome.
void DesktopStore::Purchase(const std::string& productId) {
  ++m_PurchaseRequests;
  foundation::ProductReceivedInfo info;
  info.ProductId = Lower(productId);
  auto fail = [this, &info](foundation::QuorinPurchaseFailureReason reason) {
    engine::log::Info("Desktop store: purchase of '{}' will fail ({})", info.ProductId,
                      foundation::PurchaseFailureReasonName(reason));
    // The answer owns a copy of info, since the local is gone when it runs. The listener gets a
    // pointer to that copy and must not keep it after the call.
    Queue(m_Config.AnswerFrames, [info, reason](foundation::IPurchaseDelegateWithInfo& listener) {
      listener.OnPurchaseFailure(reason, &info);
    });
  };
  if (!m_Config.IAPEnabled || !m_Ready) return fail(foundation::QuorinPurchaseFailureReason::PurchasingUnavailable);
  if (m_PurchasePending) return fail(foundation::QuorinPurchaseFailureReason::ExistingPurchasePending);
  const StoreProduct* product = Find(info.ProductId);
  if (!product) return fail(foundation::QuorinPurchaseFailureReason::ProductUnavailable);
  // Filled in after the lookup, so a scripted failure carries the price while the refusals above
  // carry only the product id.
  info.LocalizedPriceInfo = {product->Price, product->Currency};
  const ScriptedOutcome outcome = NextOutcome();
  if (outcome.outcome != Outcome::Complete) return fail(outcome.reason);
  info.TransactionID = NewTransactionId();
  // Held until the answer runs, so a purchase requested in between fails as
  // ExistingPurchasePending. Failing purchases do not set it.
  m_PurchasePending = true;
  engine::log::Info("Desktop store: '{}' will complete as transaction {}", info.ProductId,
                    info.TransactionID);
  Queue(m_Config.AnswerFrames, [this, info](foundation::IPurchaseDelegateWithInfo& listener) {
    // Cleared before the listener is called, so that it can start its next purchase from inside
    // the callback.
    m_PurchasePending = false;
    // Recorded before it is delivered: a transaction the ledger does not hold would be lost
    // with the run if the game did not save its grant.
    m_Unfinished.push_back(info);
    if (!WriteLedger()) {
      // Takes the entry back out, or a later successful write would record a purchase that was
      // reported as failed.
      m_Unfinished.pop_back();
      engine::log::Error("Desktop store: transaction {} could not be recorded; the purchase of "
                         "'{}' fails and nothing is charged",
                         info.TransactionID, info.ProductId);
      listener.OnPurchaseFailure(foundation::QuorinPurchaseFailureReason::Unknown, &info);
      return;
    }
    listener.OnPurchaseComplete(info);
  });
}

void DesktopStore::FinishTransaction(const std::string& transactionId) {
  auto it = std::find_if(m_Unfinished.begin(), m_Unfinished.end(),
                         [&](const foundation::ProductReceivedInfo& t) { return t.TransactionID == transactionId; });
  // An unknown id, such as one finished before, changes nothing and writes nothing.
  if (it == m_Unfinished.end()) return;
  // Copied before the erase, which invalidates the iterator.
  m_LastTransaction = *it;
  m_Unfinished.erase(it);
  // Not written: the transaction is delivered again at the next start, and granted nothing.
  if (WriteLedger()) {
    engine::log::Info("Desktop store: transaction {} finished", transactionId);
  }
}

void DesktopStore::Tick() {
  ++m_Frame;
  // With ReadyAfterFrames at 5, frames 1 to 5 fail this test and the store becomes ready at frame
  // 6.
  if (!m_Ready && m_Frame > m_Config.ReadyAfterFrames) {
    m_Ready = true;
    engine::log::Info("Desktop store ready with {} products", m_Products.size());
    for (const foundation::ProductReceivedInfo& unfinished : m_Unfinished) {
      engine::log::Info("Desktop store: delivering unfinished transaction {} of '{}' again",
                        unfinished.TransactionID, unfinished.ProductId);
      // A delay of 0 makes the answer due in this same frame. It holds its own copy because the
      // listener may call FinishTransaction, which erases from m_Unfinished.
      Queue(0, [unfinished](foundation::IPurchaseDelegateWithInfo& listener) {
        listener.OnPurchaseComplete(unfinished);
      });
    }
    if (m_Config.RedeliverLastTransaction && m_LastTransaction) {
      // Copied now, because finishing one of the transactions queued above replaces
      // m_LastTransaction before this answer runs.
      const foundation::ProductReceivedInfo last = *m_LastTransaction;
      engine::log::Info("Desktop store: delivering transaction {} of '{}' again", last.TransactionID,
                        last.ProductId);
      Queue(0, [last](foundation::IPurchaseDelegateWithInfo& listener) { listener.OnPurchaseComplete(last); });
    }
  }
  // Frames and readiness advance without a listener, while the answers stay queued until one
  // registers.
  if (!m_Listener) return;
  // Goes ahead of the delivery below, so in the frame the store becomes ready the registered
  // listener learns that before it gets redelivered transactions.
  if (m_Ready && !m_InitializeReported) {
    m_InitializeReported = true;
    m_Listener->OnInitializeSuccess();
  }
  // Answers due now; one queued while delivering waits for a later frame.
  std::vector<Answer> due;
  // Due answers are moved out first, so a listener that calls Purchase can add to m_Answers
  // without disturbing the delivery loop.
  while (!m_Answers.empty() && m_Answers.front().dueFrame <= m_Frame) {
    due.push_back(std::move(m_Answers.front()));
    m_Answers.pop_front();
  }
  for (Answer& answer : due) {
    if (!m_Listener) {
      m_Answers.push_front(std::move(answer));
      continue;
    }
    answer.deliver(*m_Listener);
  }
}

void DesktopStore::ReadLedger() {
  if (m_LedgerFile.empty()) return;
  const engine::io::ReadResult read = m_Files.Read(m_LedgerFile);
  // None, or one that cannot be read (logged by the read): the store starts without it.
  if (read.status != engine::io::ReadStatus::Ok) return;
  try {
    const nlohmann::json ledger = nlohmann::json::parse(read.content);
    if (!ledger.is_object()) throw std::runtime_error("not a JSON object");
    if (auto last = ledger.find("LastTransaction"); last != ledger.end() && last->is_object()) {
      m_LastTransaction = TransactionFromJson(*last);
    }
    if (auto list = ledger.find("Unfinished"); list != ledger.end() && list->is_array()) {
      for (const nlohmann::json& entry : *list) {
        // The inner try drops a single bad entry and keeps the rest; text that does not parse goes
        // to the outer one.
        try {
          m_Unfinished.push_back(TransactionFromJson(entry));
        } catch (const nlohmann::json::exception& e) {
          engine::log::Error("Desktop store: ledger entry {} cannot be read ({}); left out",
                             entry.dump(), e.what());
        }
      }
    }
  } catch (const std::exception& e) {
    engine::log::Error("Desktop store: ledger '{}' cannot be read ({}); starting without it",
                       m_LedgerFile.string(), e.what());
  }
}

bool DesktopStore::WriteLedger() const {
  // Without a ledger file there is nothing to record, and that counts as success: false would make
  // Purchase turn each completion into a failure.
  if (m_LedgerFile.empty()) return true;
  // The whole ledger is rebuilt from memory, so callers update m_Unfinished and m_LastTransaction
  // before they write.
  nlohmann::json ledger = nlohmann::json::object();
  if (m_LastTransaction) ledger["LastTransaction"] = TransactionToJson(*m_LastTransaction);
  nlohmann::json unfinished = nlohmann::json::array();
  for (const foundation::ProductReceivedInfo& info : m_Unfinished) unfinished.push_back(TransactionToJson(info));
  ledger["Unfinished"] = std::move(unfinished);
  if (!m_Files.WriteAtomic(m_LedgerFile, ledger.dump())) {
    engine::log::Error("Desktop store: ledger '{}' cannot be written", m_LedgerFile.string());
    return false;
  }
  return true;
}

}  // namespace platform
