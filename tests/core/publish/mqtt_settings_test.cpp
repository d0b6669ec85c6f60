/*
 * Checks MQTT settings cleanup and storage. SanitisedMqttSettings bounds the port, trims text
 * fields and makes the station safe to use in a topic. SaveMqttSettings and LoadMqttSettings
 * round-trip through an in-memory store under "MQTT/" keys, and loading applies the same cleanup
 * to values edited by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/publish/mqtt_settings.h"
#include "tests/support/memory_settings.h"

namespace kolvat {
namespace {

using test::MemorySettings;

TEST(MqttSettings, SanitisesPortHostStationAndPaths) {
  struct Case {
    int port;
    std::string host, station;
    int wantPort;
    std::string wantHost, wantStation;
  };
  // Ports 1..65535 stay as given, while 0, -1 and 65536 fall back to the default. A blank host
  // becomes "localhost". In the station, '/', '+', '#', newline and 0x7f each become '_', while
  // Cyrillic letters and inner spaces are kept.
  const Case cases[] = {
      {1883, "broker", "col1", 1883, "broker", "col1"},
      {1, " broker\t", " col1 ", 1, "broker", "col1"},
      {65535, "h", "a/b+c#d", 65535, "h", "a_b_c_d"},
      {0, "", "line\nfeed\x7f", kMqttDefaultPort, "localhost", "line_feed_"},
      {-1, "   ", "#", kMqttDefaultPort, "localhost", "_"},
      {65536, "h", "Колонна 2", kMqttDefaultPort, "h", "Колонна 2"},
  };
  for (const Case& c : cases) {
    MqttSettings s;
    s.port = c.port;
    s.host = c.host;
    s.station = c.station;
    s.caFile = " /etc/ca.crt ";
    const MqttSettings out = SanitisedMqttSettings(s);
    EXPECT_EQ(out.port, c.wantPort) << c.port;
    EXPECT_EQ(out.host, c.wantHost) << c.host;
    EXPECT_EQ(out.station, c.wantStation) << c.station;
    EXPECT_EQ(out.caFile, "/etc/ca.crt");
  }
}

TEST(MqttSettings, AnEmptyStationIsTheTopicSafeHostName) {
  // An empty station falls back to DefaultStation, which must contain none of the topic characters
  // '/', '+' or '#'.
  const std::string station = SanitisedMqttSettings(MqttSettings{}).station;
  EXPECT_FALSE(station.empty());
  EXPECT_EQ(station.find_first_of("/+#"), std::string::npos);
  EXPECT_EQ(station, DefaultStation());
  EXPECT_EQ(TopicSafeStation(""), "kolvat1");
}

TEST(MqttSettings, RoundTripThroughTheSectionMqtt) {
  MemorySettings store;
  // Aggregate order: enabled, host, port, station, three file paths, user, password (empty) and
  // the last switch, stored as Discovery.
  const MqttSettings s{true,          "plant-broker", 8883,       "col-2", "/ca.crt",
                       "/client.crt", "/client.key",  "оператор", "",      true};
  ASSERT_TRUE(SaveMqttSettings(store, s));
  EXPECT_EQ(LoadMqttSettings(store), s);
  // Numbers and switches are stored as integers, with true stored as 1.
  EXPECT_EQ(store.values.at("MQTT/Port"), MemorySettings::Value(8883));
  EXPECT_EQ(store.values.at("MQTT/Enabled"), MemorySettings::Value(1));
  EXPECT_EQ(store.values.at("MQTT/User"), MemorySettings::Value(std::string("оператор")));
  EXPECT_EQ(store.values.at("MQTT/Discovery"), MemorySettings::Value(1));

  // The password never reaches the store, under any key.
  MqttSettings withPassword = s;
  withPassword.password = "секрет-42";
  ASSERT_TRUE(SaveMqttSettings(store, withPassword));
  for (const auto& [key, value] : store.values) {
    const auto* text = std::get_if<std::string>(&value);
    // Every string value under every key is scanned, not only a password key.
    EXPECT_TRUE(text == nullptr || text->find("секрет") == std::string::npos) << key;
  }
  EXPECT_EQ(LoadMqttSettings(store).password, "");
}

TEST(MqttSettings, AMissingOrBrokenSectionIsOffWithDefaults) {
  MemorySettings store;
  MqttSettings empty = LoadMqttSettings(store);
  EXPECT_FALSE(empty.enabled);
  EXPECT_EQ(empty.host, "localhost");
  EXPECT_EQ(empty.port, kMqttDefaultPort);
  EXPECT_EQ(empty.station, DefaultStation());

  // Edited by hand: a switch that is not 1, a port out of range, a station with levels.
  store.values["MQTT/Enabled"] = 7;
  store.values["MQTT/Port"] = 99999;
  store.values["MQTT/Station"] = std::string("a/#");
  // A switch stored as 7 reads as off, port 99999 falls back to the default, and "a/#" is cleaned
  // to "a__".
  const MqttSettings odd = LoadMqttSettings(store);
  EXPECT_FALSE(odd.enabled);
  EXPECT_EQ(odd.port, kMqttDefaultPort);
  EXPECT_EQ(odd.station, "a__");
}

}  // namespace
}  // namespace kolvat
