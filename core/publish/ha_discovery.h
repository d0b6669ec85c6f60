#pragma once

#include <string>
#include <vector>

#include "core/publish/mqtt_messages.h"

// Home Assistant's MQTT discovery: retained configs under "homeassistant/" that make the
// column's parameters, alarms and link appear there as a device of their own.
namespace kolvat {

inline constexpr const char* kDiscoveryPrefix = "homeassistant";

struct DiscoveryConfig {
  std::string topic;
  std::string payload;  // "" removes the entity again
};

// One sensor per parameter (its unit, and its device class where Home Assistant has one), a
// binary sensor per alarm input and one for the controller link; all available while the
// station's status says "online".
std::vector<DiscoveryConfig> HomeAssistantConfigs(const std::string& station, const ParamNames& names);

// The same topics with empty payloads: what switching discovery off publishes.
std::vector<DiscoveryConfig> HomeAssistantRemovals(const std::string& station);

}  // namespace kolvat
