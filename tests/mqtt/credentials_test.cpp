// What the MQTT side checks before and while it runs, without a broker: where
// the password comes from, the passwords a command line gives away, the
// station names a topic cannot carry, and what the trouble report says.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "common/command_line_secrets.h"
#include "livelink/mqtt_publisher.h"

namespace corvane::livelink {
namespace {

TEST(MqttPassword, TheFileComesFirstThenTheEnvironmentThenTheUrl) {
  const auto file = std::filesystem::temp_directory_path() / ("corvane-password-" + std::to_string(::getpid()));
  std::ofstream(file) << "from file\r\nsecond line\n";
  const std::string url = "mqtt://station:from%20url@broker";
  std::string error;
  ::unsetenv(kMqttPasswordVariable);
  EXPECT_EQ(MqttUrlWithPassword(url, "", error)->password, "from url");
  ::setenv(kMqttPasswordVariable, "from environment", 1);
  EXPECT_EQ(MqttUrlWithPassword(url, "", error)->password, "from environment");
  EXPECT_EQ(MqttUrlWithPassword(url, file.string(), error)->password, "from file");
  EXPECT_FALSE(MqttUrlWithPassword("mqtt://broker", file.string(), error));  // a password needs a user
  ::unsetenv(kMqttPasswordVariable);
  std::filesystem::remove(file);
  EXPECT_FALSE(MqttUrlWithPassword(url, file.string(), error));
  EXPECT_EQ(error, "cannot read the MQTT password file " + file.string() + ": No such file or directory");
}

TEST(MqttPassword, PasswordsOnACommandLineAreFound) {
  for (const char* given : {"host=db password=s3cret", "host=db password = 's e c'", "password=x",
                            "postgresql://me:s3cret@db/acars", "postgres://db/acars?sslmode=require&password=x"}) {
    EXPECT_TRUE(tools::ConnectionStringHoldsPassword(given)) << given;
  }
  for (const char* given : {"host=db user=me", "application_name='password=x'", "password=''",
                            "postgresql://me@db:5432/acars", "postgresql://db/acars?passfile=x"}) {
    EXPECT_FALSE(tools::ConnectionStringHoldsPassword(given)) << given;
  }
}

TEST(StationName, NamesATopicCannotCarryAreRefusedWithTheReason) {
  EXPECT_EQ(StationNameProblem("Ridge Top 2"), std::nullopt);
  EXPECT_EQ(StationNameProblem("K\xc3\xb6ln"), std::nullopt);
  EXPECT_EQ(StationNameProblem(" \t "), "the station name is empty");
  EXPECT_EQ(StationNameProblem("a+b"), "the station name holds '+', a wildcard in MQTT topics");
  EXPECT_NE(StationNameProblem("a#"), std::nullopt);
  EXPECT_NE(StationNameProblem("site/a"), std::nullopt);
  EXPECT_EQ(StationNameProblem("a\x7f"), "the station name holds the control byte 0x7F");
  EXPECT_EQ(StationNameProblem("K\xf6ln"), "the station name is not UTF-8 (byte 0xF6 at position 2)");
  for (const char* bad : {"\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"}) {  // overlong, surrogate, ...
    EXPECT_NE(StationNameProblem(bad), std::nullopt) << bad;
  }

  MqttPublisherOptions options;
  options.station = "site/a";
  MqttPublisher publisher(options);
  publisher.Publish("{}");
  EXPECT_TRUE(publisher.Status().unusable);
  EXPECT_EQ(publisher.Status().waiting, 0U);
  MqttTroubleReport report;
  EXPECT_EQ(report.Check(publisher.Status()),
            std::vector<std::string>{"mqtt: not publishing: " + *StationNameProblem("site/a")});
  EXPECT_TRUE(report.Check(publisher.Status()).empty());
}

TEST(MqttTroubleReport, ARefusedLoginIsToldApartAndSaidOnce) {
  MqttTroubleReport report;
  MqttStatus status;
  status.waiting = 3;
  status.refusal = 5;
  status.reason = "Connection Refused: not authorised.";
  EXPECT_EQ(report.Check(status), std::vector<std::string>{"mqtt: the broker refused the connection (Connection "
                                                           "Refused: not authorised.); check the user name and "
                                                           "password; 3 messages waiting"});
  EXPECT_TRUE(report.Check(status).empty());
  status.refusal = 0;
  status.reason = "Connection refused";
  EXPECT_EQ(report.Check(status), std::vector<std::string>{"mqtt: broker unreachable (Connection refused); 3 messages "
                                                           "waiting"});
  status.connected = true;
  EXPECT_EQ(report.Check(status).at(0), "mqtt: broker reachable again; 3 messages waiting go out now");
}

}  // namespace
}  // namespace corvane::livelink
