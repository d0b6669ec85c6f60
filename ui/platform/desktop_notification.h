#pragma once

#include <QString>

namespace kolvat {

// Shows a notification through the freedesktop notification service on the session bus, as an
// urgent one (it stays until the operator sees it). Sent without waiting for an answer and without
// starting a service: where there is no session bus or no such service, nothing happens.
// Returns whether the message left for the bus.
bool NotifyDesktop(const QString& summary, const QString& body);

}  // namespace kolvat
