/*
 * Turns QtKeychain's asynchronous jobs into SecretStore callbacks: each Read or Write makes a job
 * owned by the store, connects its finished signal to the caller's done, then starts it.
 */
#include "ui/platform/qt_keychain_store.h"

#include <qt6keychain/keychain.h>

namespace kolvat {

namespace {

const QString kService = QStringLiteral("Kolvat1");

}  // namespace

void QtKeychainStore::Read(const std::string& key, std::function<void(Outcome, std::string)> done) {
  auto* job = new QKeychain::ReadPasswordJob(kService, this);
  job->setKey(QString::fromStdString(key));
  connect(job, &QKeychain::Job::finished, this, [done = std::move(done)](QKeychain::Job* j) {
    auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
    // Only a missing entry is NotFound; every other error is reported as NoKeyring.
    switch (read->error()) {
      case QKeychain::NoError: done(Outcome::Found, read->textData().toStdString()); return;
      case QKeychain::EntryNotFound: done(Outcome::NotFound, {}); return;
      default: done(Outcome::NoKeyring, {}); return;
    }
  });
  job->start();
}

void QtKeychainStore::Write(const std::string& key, const std::string& secret, std::function<void(bool)> done) {
  QKeychain::Job* job = nullptr;
  // An empty secret deletes the entry instead of storing an empty one.
  if (secret.empty()) {
    job = new QKeychain::DeletePasswordJob(kService, this);
  } else {
    auto* write = new QKeychain::WritePasswordJob(kService, this);
    write->setTextData(QString::fromStdString(secret));
    job = write;
  }
  job->setKey(QString::fromStdString(key));
  const bool removing = secret.empty();
  connect(job, &QKeychain::Job::finished, this, [done = std::move(done), removing](QKeychain::Job* j) {
    // Deleting an entry that is already absent still counts as success, so removing twice is not
    // an error.
    done(j->error() == QKeychain::NoError || (removing && j->error() == QKeychain::EntryNotFound));
  });
  job->start();
}

}  // namespace kolvat
