/*
 * Sends one urgent notification to the freedesktop notification service on the session bus,
 * without waiting for its reply.
 */
#include "ui/platform/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace kolvat {

bool NotifyDesktop(const QString& summary, const QString& body) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  call.setAutoStartService(false);
  const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(2))}};
  // Notify's arguments in order: app name, 0 to open a new notification rather than replace one,
  // icon name, summary, body, no actions, hints, and -1 for the server's default timeout.
  call << QStringLiteral("Kolvat1") << 0u << QStringLiteral("kolvat1") << summary << body << QStringList() << hints
       << -1;
  return bus.send(call);
}

}  // namespace kolvat
