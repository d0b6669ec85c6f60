#pragma once

#include <functional>
#include <string>

namespace kolvat {

// Where secrets are kept apart from the settings file: the desktop's keyring. Answers come later,
// on the user interface thread, and never after the store is gone.
class SecretStore {
public:
  enum class Outcome { Found, NotFound, NoKeyring };
  virtual ~SecretStore() = default;
  virtual void Read(const std::string& key, std::function<void(Outcome, std::string secret)> done) = 0;
  // An empty secret removes the entry. done(false): no keyring took it.
  virtual void Write(const std::string& key, const std::string& secret, std::function<void(bool stored)> done) = 0;
};

}  // namespace kolvat
