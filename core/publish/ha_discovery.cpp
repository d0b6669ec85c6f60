/*
 * Builds Home Assistant's MQTT discovery configs for one station: a sensor per catalogue
 * parameter, a binary sensor per alarm input and one for the controller link, all tied to one
 * device record. Every topic comes from ConfigTopic over the same node id and entity order, so
 * HomeAssistantRemovals empties the very topics HomeAssistantConfigs fills. The entities'
 * templates read the station's "current" and "link" messages.
 */
#include "core/publish/ha_discovery.h"

#include <nlohmann/json.hpp>

#include "core/doc/alarm_journal.h"
#include "core/doc/catalogue.h"
#include "core/publish/mqtt_settings.h"
#include "core/text/format.h"

#ifndef KOLVAT_VERSION
// A build without the define reports "0" as the software version.
#define KOLVAT_VERSION "0"
#endif

namespace kolvat {

namespace {

using json = nlohmann::ordered_json;

// Discovery ids allow only [a-zA-Z0-9_-]: any other byte of the station is written as two hex
// digits, so that two stations never share an id.
std::string NodeId(const std::string& station) {
  // For station "A 1" the id is "kolvat1_A201": the space, byte 0x20, becomes "20".
  std::string id = "kolvat1_";
  for (const char c : station) {
    const auto u = static_cast<unsigned char>(c);
    const bool plain =
        (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' || c == '-';
    id += plain ? std::string(1, c) : Format("%02x", u);
  }
  return id;
}

// The device class Home Assistant has for a parameter's kind; "" where it has none (differences
// of temperature, PWM duty, logic levels, analogue channels of unknown quantity).
const char* DeviceClassOf(int index) { return KindInfoOf(index).kind == ParamKind::Temperature ? "temperature" : ""; }

// An entity's discovery component and its object id, which also ends its topic and unique_id.
struct Entity {
  const char* component;
  std::string objectId;
};

// Object ids are zero-padded: parameter 7 is "p07", alarm input 3 is "alarm03".
Entity ParamEntity(int i) { return {"sensor", Format("p%02d", i)}; }
Entity AlarmEntity(int n) { return {"binary_sensor", Format("alarm%02d", n)}; }
const Entity kLinkEntity{"binary_sensor", "link"};

// For node "kolvat1_A" and parameter 0 this gives "homeassistant/sensor/kolvat1_A/p00/config".
std::string ConfigTopic(const std::string& node, const Entity& e) {
  return std::string(kDiscoveryPrefix) + "/" + e.component + "/" + node + "/" + e.objectId + "/config";
}

std::vector<Entity> AllEntities() {
  std::vector<Entity> all;
  for (int i = 0; i < kParamCount; ++i) all.push_back(ParamEntity(i));
  for (int n = 0; n < kAlarmInputs; ++n) all.push_back(AlarmEntity(n));
  all.push_back(kLinkEntity);
  return all;
}

}  // namespace

std::vector<DiscoveryConfig> HomeAssistantConfigs(const std::string& station, const ParamNames& names) {
  const std::string node = NodeId(station);
  const json device = {{"identifiers", json::array({node})},
                       {"name", "Колонна " + station},
                       {"manufacturer", "Kolvat1"},
                       {"model", "Контроллер ректификационной колонны"},
                       {"sw_version", KOLVAT_VERSION}};
  // The fields every entity shares; availability follows the station's "status" topic with the
  // payloads named here.
  const auto common = [&](const Entity& e, const std::string& name, const std::string& stateTopic) {
    return json{{"name", name},
                {"unique_id", node + "_" + e.objectId},
                {"state_topic", stateTopic},
                {"availability_topic", MqttTopic(station, "status")},
                {"payload_available", "online"},
                {"payload_not_available", "offline"},
                {"device", device}};
  };
  // Compact JSON; bytes that are not UTF-8, as typed names may hold, are replaced instead of
  // throwing.
  const auto dump = [](const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); };
  std::vector<DiscoveryConfig> out;
  const std::string current = MqttTopic(station, "current");
  for (int i = 0; i < kParamCount; ++i) {
    const Entity e = ParamEntity(i);
    const std::string& name = names[static_cast<std::size_t>(i)];
    // A parameter without a long name is titled by its kind code.
    json c = common(e, name.empty() ? KindCode(i) : name, current);
    c["value_template"] = Format("{{ value_json.params[%d].value }}", i);
    // The unit and device class keys are left out, not sent empty, where a parameter has none.
    if (*ParamUnit(i) != '\0') c["unit_of_measurement"] = ParamUnit(i);
    if (*DeviceClassOf(i) != '\0') c["device_class"] = DeviceClassOf(i);
    c["state_class"] = "measurement";
    out.push_back({ConfigTopic(node, e), dump(c)});
  }
  for (int n = 0; n < kAlarmInputs; ++n) {
    const Entity e = AlarmEntity(n);
    const int index = CatalogueIndexOfInput(n);
    const std::string& name = names[static_cast<std::size_t>(index)];
    // Alarm input n is titled by the name of catalogue parameter CatalogueIndexOfInput(n); for
    // input 3 the template tests mask 8 (1 << 3) of the alarm word.
    json c = common(e, "Авария: " + (name.empty() ? KindCode(index) : name), current);
    // Without values (the link lost) the alarm word is absent: the state is then unknown.
    c["value_template"] = Format(
        "{{ ('ON' if value_json.alarms.word | bitwise_and(%u) else 'OFF') if value_json.alarms is defined else None }}",
        1u << n);
    c["device_class"] = "problem";
    out.push_back({ConfigTopic(node, e), dump(c)});
  }
  json link = common(kLinkEntity, "Связь с контроллером", MqttTopic(station, "link"));
  // The link entity reads the separate "link" topic, where LinkJson writes "ok" or "lost".
  link["value_template"] = "{{ 'ON' if value_json.link == 'ok' else 'OFF' }}";
  link["device_class"] = "connectivity";
  out.push_back({ConfigTopic(node, kLinkEntity), dump(link)});
  return out;
}

std::vector<DiscoveryConfig> HomeAssistantRemovals(const std::string& station) {
  std::vector<DiscoveryConfig> out;
  // Empty retained payloads on the config topics make Home Assistant delete the entities.
  for (const Entity& e : AllEntities()) out.push_back({ConfigTopic(NodeId(station), e), ""});
  return out;
}

}  // namespace kolvat
