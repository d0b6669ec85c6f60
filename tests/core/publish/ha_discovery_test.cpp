// Home Assistant's discovery configs held against the schema its MQTT documentation gives for
// sensors and binary sensors (the keys, their types, the device classes and their units).
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "core/doc/catalogue.h"
#include "core/publish/ha_discovery.h"

namespace kolvat {
namespace {

using nlohmann::json;

// Only strings and objects occur in the schema below, so HasType tells the two apart and treats
// anything not String as an object.
enum class Type { String, Object };

// The documented configuration variables used here, by component: the key, its type, required.
struct Key {
  const char* name;
  Type type;
  bool required;
};
// Looked up by the component the topic regex captures, so .at can only see "sensor" or
// "binary_sensor". A payload key missing from its component's list fails the test, and a required
// key must be present.
const std::map<std::string, std::vector<Key>> kSchema = {
    {"sensor",
     {{"state_topic", Type::String, true},
      {"name", Type::String, false},
      {"unique_id", Type::String, false},
      {"value_template", Type::String, false},
      {"unit_of_measurement", Type::String, false},
      {"device_class", Type::String, false},
      {"state_class", Type::String, false},
      {"availability_topic", Type::String, false},
      {"payload_available", Type::String, false},
      {"payload_not_available", Type::String, false},
      {"device", Type::Object, false}}},
    {"binary_sensor",
     {{"state_topic", Type::String, true},
      {"name", Type::String, false},
      {"unique_id", Type::String, false},
      {"value_template", Type::String, false},
      {"device_class", Type::String, false},
      {"availability_topic", Type::String, false},
      {"payload_available", Type::String, false},
      {"payload_not_available", Type::String, false},
      {"device", Type::Object, false}}},
};
// Sensor device classes with the units the documentation allows them.
const std::map<std::string, std::set<std::string>> kSensorClassUnits = {{"temperature", {"°C", "°F", "K"}}};
const std::set<std::string> kStateClasses = {"measurement", "total", "total_increasing"};
// Each binary sensor's device_class must be one of these.
const std::set<std::string> kBinaryClasses = {"battery", "cold",    "connectivity", "door",   "gas",
                                              "heat",    "light",   "moisture",     "motion", "power",
                                              "problem", "running", "safety",       "smoke",  "update"};
// The only keys allowed inside a config's "device" object.
const std::set<std::string> kDeviceKeys = {"identifiers", "name", "manufacturer", "model", "sw_version"};

bool HasType(const json& v, Type t) { return t == Type::String ? v.is_string() : v.is_object(); }

TEST(HomeAssistantDiscovery, ConfigsFollowTheDocumentedSchema) {
  ParamNames names;
  for (int i = 0; i < kParamCount; ++i) names[static_cast<std::size_t>(i)] = DefaultParamName(i);
  // Index 3 is emptied so the test can check that its sensor's name falls back to KindCode(3)
  // rather than being empty.
  names[3] = "";  // an empty name takes the code
  const auto configs = HomeAssistantConfigs("кол/1", names);
  // One config per parameter, one per alarm input, and one more entity.
  ASSERT_EQ(configs.size(), static_cast<std::size_t>(kParamCount + kAlarmInputs + 1));

  // Group 1 is the component, group 2 the node id and group 3 the object id, each limited to ASCII
  // letters, digits, '_' and '-'. The station "кол/1" therefore cannot appear here as is, although
  // the state topics below carry it unchanged.
  const std::regex topicShape(R"(homeassistant/(sensor|binary_sensor)/([a-zA-Z0-9_-]+)/([a-zA-Z0-9_-]+)/config)");
  std::set<std::string> ids, topics;
  int sensors = 0, temperatures = 0;
  for (const DiscoveryConfig& c : configs) {
    SCOPED_TRACE(c.topic);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(c.topic, m, topicShape));
    // Both topics and unique ids must be distinct across all configs.
    EXPECT_TRUE(topics.insert(c.topic).second);
    const std::string component = m[1];
    const json j = json::parse(c.payload);
    for (const Key& k : kSchema.at(component)) {
      EXPECT_TRUE(!k.required || j.contains(k.name)) << k.name;
      EXPECT_TRUE(!j.contains(k.name) || HasType(j.at(k.name), k.type)) << k.name;
    }
    for (const auto& [key, value] : j.items()) {
      const auto& keys = kSchema.at(component);
      EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const Key& k) { return key == k.name; }))
          << "not in the schema: " << key;
    }
    EXPECT_TRUE(ids.insert(j.at("unique_id").get<std::string>()).second);
    EXPECT_EQ(j.at("availability_topic"), "kolvat1/кол/1/status");
    EXPECT_EQ(j.at("payload_available"), "online");
    EXPECT_EQ(j.at("payload_not_available"), "offline");
    for (const auto& [key, value] : j.at("device").items()) EXPECT_TRUE(kDeviceKeys.count(key)) << key;
    EXPECT_TRUE(j.at("device").at("identifiers").is_array());
    if (component == "sensor") {
      ++sensors;
      // A sensor's object id is one letter and its index, so "p03" gives substr(1) "03" and stoi
      // 3.
      const int index = std::stoi(std::string(m[3]).substr(1));
      EXPECT_EQ(j.at("state_topic"), "kolvat1/кол/1/current");
      EXPECT_EQ(j.at("value_template"), "{{ value_json.params[" + std::to_string(index) + "].value }}");
      EXPECT_EQ(j.at("name"), index == 3 ? KindCode(3) : std::string(DefaultParamName(index)));
      // A missing unit_of_measurement reads as "", so a parameter whose ParamUnit is empty must
      // omit the key.
      EXPECT_EQ(j.value("unit_of_measurement", ""), ParamUnit(index));
      EXPECT_TRUE(kStateClasses.count(j.at("state_class").get<std::string>()));
      // A device class must come with a unit that this class allows. Exactly eight sensors carry
      // one, as checked after the loop.
      if (j.contains("device_class")) {
        ++temperatures;
        const auto units = kSensorClassUnits.find(j.at("device_class").get<std::string>());
        ASSERT_NE(units, kSensorClassUnits.end());
        EXPECT_TRUE(units->second.count(j.at("unit_of_measurement").get<std::string>()));
      }
    } else {
      EXPECT_TRUE(kBinaryClasses.count(j.at("device_class").get<std::string>()));
    }
  }
  EXPECT_EQ(sensors, kParamCount);
  EXPECT_EQ(temperatures, 8);

  // Switched off: the same topics, each with an empty retained payload.
  const auto removals = HomeAssistantRemovals("кол/1");
  // The removals must follow the configs' order, topic for topic.
  ASSERT_EQ(removals.size(), configs.size());
  for (std::size_t n = 0; n < configs.size(); ++n) {
    EXPECT_EQ(removals[n].topic, configs[n].topic);
    EXPECT_EQ(removals[n].payload, "");
  }
}

}  // namespace
}  // namespace kolvat
