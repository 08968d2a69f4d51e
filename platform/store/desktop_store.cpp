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
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return text;
}

nlohmann::json TransactionToJson(const ProductReceivedInfo& info) {
  return {{"ProductId", info.ProductId},
          {"TransactionID", info.TransactionID},
          {"Price", info.LocalizedPriceInfo.price},
          {"Currency", info.LocalizedPriceInfo.isoCurrencyCode}};
}

}  // namespace

std::vector<StoreProduct> ReadStoreProducts(const nlohmann::json& asset) {
  std::vector<StoreProduct> products;
  const auto list = asset.find("Products");
  if (list == asset.end() || !list->is_array()) {
    engine::log::Error("Store products: the asset has no \"Products\" list; the store sells nothing");
    return products;
  }
  for (const nlohmann::json& entry : *list) {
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
                           std::filesystem::path ledgerFile)
    : m_Products(std::move(products)),
      m_Config(std::move(config)),
      m_LedgerFile(std::move(ledgerFile)) {
  for (const std::string& text : m_Config.Outcomes) {
    if (std::optional<ScriptedOutcome> outcome = ParseOutcome(text)) {
      m_Outcomes.push_back(*outcome);
    } else {
      engine::log::Error(
          "Desktop store: outcome '{}' is none of complete, cancelled, failed:<reason>; ignored",
          text);
    }
  }
  m_Config.ReadyAfterFrames = std::max(0, m_Config.ReadyAfterFrames);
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
    return ScriptedOutcome{Outcome::Cancelled, QuorinPurchaseFailureReason::UserCancelled};
  }
  constexpr std::string_view kFailed = "failed:";
  if (text.rfind(kFailed, 0) == 0) {
    const std::string_view name = std::string_view(text).substr(kFailed.size());
    for (int i = 0; i <= static_cast<int>(QuorinPurchaseFailureReason::Unknown); ++i) {
      const auto reason = static_cast<QuorinPurchaseFailureReason>(i);
      if (PurchaseFailureReasonName(reason) == name) return ScriptedOutcome{Outcome::Failed, reason};
    }
  }
  return std::nullopt;
}

void DesktopStore::RegisterPurchaseDelegate(IPurchaseDelegateWithInfo& listener) {
  if (m_Listener != &listener) m_InitializeReported = false;
  m_Listener = &listener;
}

void DesktopStore::UnregisterPurchaseDelegate(IPurchaseDelegateWithInfo& listener) {
  if (m_Listener == &listener) m_Listener = nullptr;
}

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

void DesktopStore::Queue(int delayFrames, std::function<void(IPurchaseDelegateWithInfo&)> deliver) {
  m_Answers.push_back({m_Frame + delayFrames, std::move(deliver)});
}

DesktopStore::ScriptedOutcome DesktopStore::NextOutcome() {
  if (m_Outcomes.empty()) return {};
  const ScriptedOutcome outcome = m_Outcomes[std::min(m_OutcomeIndex, m_Outcomes.size() - 1)];
  ++m_OutcomeIndex;
  return outcome;
}

std::string DesktopStore::NewTransactionId() {
  return "desktop-" + std::to_string(m_RunTag) + "-" + std::to_string(m_NextTransaction++);
}

void DesktopStore::Purchase(const std::string& productId) {
  ++m_PurchaseRequests;
  ProductReceivedInfo info;
  info.ProductId = Lower(productId);
  auto fail = [this, &info](QuorinPurchaseFailureReason reason) {
    engine::log::Info("Desktop store: purchase of '{}' will fail ({})", info.ProductId,
                      PurchaseFailureReasonName(reason));
    Queue(m_Config.AnswerFrames, [info, reason](IPurchaseDelegateWithInfo& listener) {
      listener.OnPurchaseFailure(reason, &info);
    });
  };
  if (!m_Config.IAPEnabled || !m_Ready) return fail(QuorinPurchaseFailureReason::PurchasingUnavailable);
  if (m_PurchasePending) return fail(QuorinPurchaseFailureReason::ExistingPurchasePending);
  const StoreProduct* product = Find(info.ProductId);
  if (!product) return fail(QuorinPurchaseFailureReason::ProductUnavailable);
  info.LocalizedPriceInfo = {product->Price, product->Currency};
  const ScriptedOutcome outcome = NextOutcome();
  if (outcome.outcome != Outcome::Complete) return fail(outcome.reason);
  info.TransactionID = NewTransactionId();
  m_PurchasePending = true;
  engine::log::Info("Desktop store: '{}' will complete as transaction {}", info.ProductId,
                    info.TransactionID);
  Queue(m_Config.AnswerFrames, [this, info](IPurchaseDelegateWithInfo& listener) {
    m_PurchasePending = false;
    m_LastTransaction = info;
    WriteLedger();
    listener.OnPurchaseComplete(info);
  });
}

void DesktopStore::Tick() {
  ++m_Frame;
  if (!m_Ready && m_Frame > m_Config.ReadyAfterFrames) {
    m_Ready = true;
    engine::log::Info("Desktop store ready with {} products", m_Products.size());
    if (m_Config.RedeliverLastTransaction && m_LastTransaction) {
      const ProductReceivedInfo last = *m_LastTransaction;
      engine::log::Info("Desktop store: delivering transaction {} of '{}' again", last.TransactionID,
                        last.ProductId);
      Queue(0, [last](IPurchaseDelegateWithInfo& listener) { listener.OnPurchaseComplete(last); });
    }
  }
  if (!m_Listener) return;
  if (m_Ready && !m_InitializeReported) {
    m_InitializeReported = true;
    m_Listener->OnInitializeSuccess();
  }
  // Answers due now; one queued while delivering waits for a later frame.
  std::vector<Answer> due;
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
  if (m_LedgerFile.empty() || !engine::io::Exists(m_LedgerFile)) return;
  const std::optional<std::string> text = engine::io::ReadFile(m_LedgerFile);
  try {
    if (!text) throw std::runtime_error("unreadable");
    const nlohmann::json ledger = nlohmann::json::parse(*text);
    if (auto last = ledger.find("LastTransaction"); last != ledger.end() && last->is_object()) {
      ProductReceivedInfo info;
      info.ProductId = last->at("ProductId").get<std::string>();
      info.TransactionID = last->at("TransactionID").get<std::string>();
      info.LocalizedPriceInfo.price = last->value("Price", 0.0);
      info.LocalizedPriceInfo.isoCurrencyCode = last->value("Currency", std::string());
      m_LastTransaction = std::move(info);
    }
  } catch (const std::exception& e) {
    engine::log::Error("Desktop store: ledger '{}' cannot be read ({}); starting without it",
                       m_LedgerFile.string(), e.what());
  }
}

void DesktopStore::WriteLedger() const {
  if (m_LedgerFile.empty() || !m_LastTransaction) return;
  engine::io::CreateDirectories(m_LedgerFile.parent_path());
  const nlohmann::json ledger = {{"LastTransaction", TransactionToJson(*m_LastTransaction)}};
  if (!engine::io::WriteFileAtomic(m_LedgerFile, ledger.dump())) {
    engine::log::Error("Desktop store: ledger '{}' cannot be written", m_LedgerFile.string());
  }
}

}  // namespace platform
