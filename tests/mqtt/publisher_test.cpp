// The MQTT publisher against a real mosquitto broker: every line arrives
// once and in order, a broker restart loses nothing while Publish never
// waits, and past the bound the oldest lines are dropped and counted.
#include <gtest/gtest.h>
#include <mosquitto.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <unordered_set>

#include "livelink/mqtt_publisher.h"
#include "support/mosquitto_broker.h"

namespace corvane::livelink {
namespace {

using namespace std::chrono_literals;
using test_support::MosquittoBroker;

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit = 60s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// A QoS 1 subscriber with a persistent session (fixed id, clean session
// off) that reconnects by itself and keeps every payload it receives.
class Subscriber {
 public:
  Subscriber(int port, const std::string& topic) : topic_(topic) {
    client_ = mosquitto_new("corvane-test-subscriber", false, this);
    mosquitto_connect_callback_set(client_, [](mosquitto* c, void* self, int) {
      mosquitto_subscribe(c, nullptr, static_cast<Subscriber*>(self)->topic_.c_str(), 1);
    });
    mosquitto_subscribe_callback_set(client_, [](mosquitto*, void* self, int, int, const int*) {
      static_cast<Subscriber*>(self)->subscribed_ = true;
    });
    mosquitto_message_callback_set(client_, [](mosquitto*, void* self, const mosquitto_message* m) {
      auto& me = *static_cast<Subscriber*>(self);
      std::lock_guard lock(me.mutex_);
      me.received_.emplace_back(static_cast<const char*>(m->payload), static_cast<std::size_t>(m->payloadlen));
    });
    mosquitto_reconnect_delay_set(client_, 1, 2, false);
    mosquitto_connect_async(client_, "127.0.0.1", port, 30);
    mosquitto_loop_start(client_);
  }
  ~Subscriber() {
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, false);
    mosquitto_destroy(client_);
  }
  bool Subscribed() {
    return WaitFor([this] { return subscribed_.load(); });
  }
  std::size_t Count() {
    std::lock_guard lock(mutex_);
    return received_.size();
  }
  // What came, in order, each payload once (QoS 1 may repeat after a restart).
  std::vector<std::string> Received() {
    std::lock_guard lock(mutex_);
    std::unordered_set<std::string> seen;
    std::vector<std::string> once;
    std::copy_if(received_.begin(), received_.end(), std::back_inserter(once),
                 [&](auto& p) { return seen.insert(p).second; });
    return once;
  }

 private:
  std::string topic_;
  mosquitto* client_;
  std::atomic<bool> subscribed_{false};
  std::mutex mutex_;
  std::vector<std::string> received_;
};

std::vector<std::string> Lines(int first, int count) {
  std::vector<std::string> lines;
  for (int i = first; i < first + count; ++i) lines.push_back(R"({"msn":")" + std::to_string(i) + R"("})");
  return lines;
}

class PublisherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MosquittoBroker::Installed()) << "mosquitto is not installed (scripts/setup.sh)";
    mosquitto_lib_init();
  }
  MqttPublisherOptions Options() {
    std::string error;
    MqttPublisherOptions options;
    options.url = *ParseMqttUrl(broker.Url(), error);
    options.station = "test-station";
    options.reconnectDelayMaxSeconds = 2;
    return options;
  }
  MosquittoBroker broker;
};

TEST_F(PublisherTest, EveryLineArrivesOnceInOrder) {
  ASSERT_TRUE(broker.Start());
  MqttPublisher publisher(Options());
  EXPECT_EQ(publisher.Topic(), "corvane/test-station/messages");
  Subscriber subscriber(broker.Port(), publisher.Topic());
  ASSERT_TRUE(subscriber.Subscribed());
  const auto lines = Lines(0, 1000);
  for (const auto& line : lines) publisher.Publish(line);
  ASSERT_TRUE(WaitFor([&] { return subscriber.Count() >= lines.size(); }));
  EXPECT_EQ(subscriber.Count(), lines.size()) << "a line came twice";
  EXPECT_EQ(subscriber.Received(), lines);
}

TEST_F(PublisherTest, ABrokerRestartLosesNothingAndPublishNeverWaits) {
  ASSERT_TRUE(broker.Start());
  MqttPublisher publisher(Options());
  Subscriber subscriber(broker.Port(), publisher.Topic());
  ASSERT_TRUE(subscriber.Subscribed());
  MqttTroubleReport report;
  for (const auto& line : Lines(0, 5000)) publisher.Publish(line);
  ASSERT_TRUE(WaitFor([&] { return subscriber.Count() >= 1; }));
  broker.Stop();  // with lines in flight
  ASSERT_TRUE(WaitFor([&] { return !publisher.Status().connected; }));
  const auto started = std::chrono::steady_clock::now();
  for (const auto& line : Lines(5000, 1000)) publisher.Publish(line);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "Publish waited";
  auto lines = report.Check(publisher.Status());
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_TRUE(lines[0].starts_with("mqtt: broker unreachable (") && lines[0].ends_with(" messages waiting"))
      << lines[0];

  ASSERT_TRUE(broker.Start());
  ASSERT_TRUE(WaitFor([&] { return subscriber.Received().size() >= 6000; }));
  EXPECT_EQ(subscriber.Received(), Lines(0, 6000));
  EXPECT_TRUE(WaitFor([&] { return publisher.Status().waiting == 0; }));
  EXPECT_EQ(report.Check(publisher.Status()).at(0).rfind("mqtt: broker reachable again", 0), 0U);
}

TEST_F(PublisherTest, PastTheBoundTheOldestAreDroppedAndCounted) {
  ASSERT_TRUE(broker.Start());
  {
    Subscriber early(broker.Port(), DefaultMqttTopic("test-station"));
    ASSERT_TRUE(early.Subscribed());
  }
  broker.Stop();  // the subscriber's session waits in the broker's store
  auto options = Options();
  options.maxMessages = 5;
  MqttPublisher publisher(options);
  MqttTroubleReport report;
  for (const auto& line : Lines(0, 12)) publisher.Publish(line);
  EXPECT_EQ(publisher.Status().waiting, 5U);
  EXPECT_EQ(publisher.Status().dropped, 7U);

  ASSERT_TRUE(broker.Start());
  Subscriber subscriber(broker.Port(), publisher.Topic());
  ASSERT_TRUE(WaitFor([&] { return subscriber.Received().size() >= 5; }));
  EXPECT_EQ(subscriber.Received(), Lines(7, 5));
  ASSERT_TRUE(WaitFor([&] { return publisher.Status().connected; }));
  const auto lines = report.Check(publisher.Status());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "mqtt: 7 messages dropped while the broker was away"), lines.end());
}

// A wrong password is said once as a refused login, not as a broker away;
// Stop() counts what never went out; the right password gets in.
TEST_F(PublisherTest, ARefusedLoginIsToldApartAndTheRightPasswordGetsIn) {
  ASSERT_TRUE(broker.RequireLogin("ridge", "right"));
  ASSERT_TRUE(broker.Start());
  auto options = Options();
  options.url.user = "ridge";
  options.url.password = "wrong";
  MqttPublisher refused(options);
  refused.Publish("{}");
  ASSERT_TRUE(WaitFor([&] { return refused.Status().refusal != 0; }, 20s));
  MqttTroubleReport report;
  EXPECT_EQ(report.Check(refused.Status()),
            std::vector<std::string>{"mqtt: the broker refused the connection (Connection Refused: not authorised.); "
                                     "check the user name and password; 1 messages waiting"});
  std::this_thread::sleep_for(2500ms);  // the next attempts are refused as well
  EXPECT_TRUE(report.Check(refused.Status()).empty());
  EXPECT_EQ(refused.Stop(), 1U);

  options.url.password = "right";
  MqttPublisher admitted(options);
  EXPECT_TRUE(WaitFor([&] { return admitted.Status().connected; }, 20s));
  EXPECT_NE(admitted.ClientId(), refused.ClientId());
}

TEST(MqttUrl, ReadsCredentialsAndDefaultPortsAndNeverShowsThePassword) {
  std::string error;
  const auto url = ParseMqttUrl("mqtts://station%40net:s3cr%3At@broker.example:9000", error);
  ASSERT_TRUE(url) << error;
  EXPECT_EQ(url->user, "station@net");
  EXPECT_EQ(url->password, "s3cr:t");
  EXPECT_EQ(url->Display(), "mqtts://station@net@broker.example:9000");
  EXPECT_EQ(ParseMqttUrl("mqtt://host", error)->port, 1883);
  EXPECT_EQ(ParseMqttUrl("mqtts://[::1]", error)->port, 8883);
  for (const char* bad : {"http://host", "mqtt://", "mqtt://host:0", "mqtt://host:x", "mqtt://host/topic"}) {
    EXPECT_FALSE(ParseMqttUrl(bad, error)) << bad;
  }
  EXPECT_EQ(StableClientId("corvane-", "a", "t").size(), 22U);  // brokers promise 23 characters
  EXPECT_NE(StableClientId("corvane-", "a", "t"), StableClientId("corvane-", "b", "t"));
  EXPECT_EQ(UniqueClientId("corvane-", "a", "t").size(), 22U);
  EXPECT_NE(UniqueClientId("corvane-", "a", "t"), UniqueClientId("corvane-", "a", "t"));
}

}  // namespace
}  // namespace corvane::livelink
