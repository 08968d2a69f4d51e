#pragma once
// The player's account as the settings popup's buttons use it: linking a sign-in identity
// (which may meet another account's progress), logging out and deleting the account.

#include <functional>
#include <string>

namespace foundation {
class PlayerData;
}

namespace online {

enum class ELoginType { Apple = 0, Google = 1, Email = 2 };
enum class LinkResult { Success = 0, Fail = 1, Cancel = 2, AnotherAccountAlreadyExists = 3 };
enum class AccountMergeOption { KeepCurrent = 0, KeepOther = 1, Cancel = 2 };

const char* AccountMergeOptionName(AccountMergeOption option);

// Asks the player which progress to keep: the other account's player record and the answer,
// which must be given exactly once.
using MergeConflictDelegate = std::function<void(
    const foundation::PlayerData& otherPlayerData, std::function<void(AccountMergeOption)> finish)>;

class IAccountManager {
 public:
  virtual ~IAccountManager() = default;
  // Whether the identity type is offered (Google only in this edition).
  virtual bool IsValid(ELoginType loginType) const = 0;
  // The Google identity is linked.
  virtual bool IsLoggedIn() const = 0;
  virtual bool IsLoggedIn(ELoginType loginType) const = 0;
  // Links the identity; `done(true)` when it ends linked to the account in use. `done` runs
  // exactly once, in a later frame for anything that reached the server.
  virtual void LogIn(ELoginType loginType, MergeConflictDelegate onMergeConflict,
                     std::function<void(bool)> done) = 0;
  // Clears the records and the server identity, then reloads the game with a new device id.
  virtual void LogOut() = 0;
  virtual void SetEmailCredentials(const std::string& email, const std::string& pass) = 0;
  // On success logs out; on any failure onError(HTTP status, or 0 without an answer, message).
  virtual void DeleteAccountAndRestart(std::function<void(long, const std::string&)> onError) = 0;
};

inline const char* AccountMergeOptionName(AccountMergeOption option) {
  switch (option) {
    case AccountMergeOption::KeepCurrent:
      return "KeepCurrent";
    case AccountMergeOption::KeepOther:
      return "KeepOther";
    case AccountMergeOption::Cancel:
      return "Cancel";
  }
  return "Unknown";
}

}  // namespace online
