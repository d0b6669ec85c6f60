#pragma once

#include <QObject>

#include "core/platform/secret_store.h"

namespace kolvat {

// The desktop's keyring through QtKeychain (the Secret Service on Linux), under the service
// name "Kolvat1". Jobs run on the event loop; answers for a store already gone are dropped.
class QtKeychainStore : public QObject, public SecretStore {
  Q_OBJECT
public:
  explicit QtKeychainStore(QObject* parent = nullptr) : QObject(parent) {}
  void Read(const std::string& key, std::function<void(Outcome, std::string)> done) override;
  void Write(const std::string& key, const std::string& secret, std::function<void(bool)> done) override;
};

}  // namespace kolvat
