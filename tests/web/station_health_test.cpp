// The health check's verdict for each part that can be down, the metrics'
// label values as the text format needs them, and both paths guarded by
// the token like the rest of the API. (tests/web/metrics_test.py reads the
// metrics of a real receiver with the Prometheus client's parser.)
#include "web/station_health.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "web/web_server.h"
#include "web_test_support.h"

namespace corvane::web {
namespace {

using Json = nlohmann::json;

StationHealth AllWell() {
  StationHealth health;
  health.cardLinkUp = true;
  health.cardConnects = 1;
  health.store = StoreState::Ok;
  return health;
}

TEST(StationHealthTest, TheCardLinkOrAStoreThatCannotTakeMessagesMakeIt503ButTheBrokerDoesNot) {
  struct Case {
    const char* what;
    std::function<void(StationHealth&)> change;
    int status;
  };
  const std::vector<Case> cases = {
      {"all well", [](StationHealth&) {}, 200},
      {"no store chosen", [](StationHealth& h) { h.store = StoreState::None; }, 200},
      {"broker away", [](StationHealth& h) { h.mqttUp = false; }, 200},
      {"card link down", [](StationHealth& h) { h.cardLinkUp = false; }, 503},
      {"store down", [](StationHealth& h) { h.store = StoreState::Down; }, 503},
      {"store opening", [](StationHealth& h) { h.store = StoreState::Opening; }, 503},
  };
  for (const Case& c : cases) {
    StationHealth health = AllWell();
    c.change(health);
    const HttpAnswer answer = HealthAnswer(health);
    EXPECT_EQ(answer.status, c.status) << c.what;
    EXPECT_EQ(Json::parse(answer.body.toStdString())["status"], c.status == 200 ? "ok" : "down") << c.what;
  }

  StationHealth down = AllWell();
  down.store = StoreState::Down;
  down.storeTrouble = "database is locked";
  down.mqttUp = true;
  down.pendingMessages = 7;
  down.lastMessageUtc = "2026-12-07T21:00:05.005Z";
  const Json body = Json::parse(HealthAnswer(down).body.toStdString());
  EXPECT_EQ(body, Json::parse(R"({"status":"down","cardLink":"connected","store":"down",
      "storeTrouble":"database is locked","mqtt":"connected","pendingMessages":7,
      "lastMessage":"2026-12-07T21:00:05.005Z"})"));
  const Json quiet = Json::parse(HealthAnswer(AllWell()).body.toStdString());
  EXPECT_TRUE(quiet["lastMessage"].is_null() && !quiet.contains("mqtt") && !quiet.contains("storeTrouble"));
}

TEST(StationHealthTest, LabelValuesAreEscapedAndEachCardByteBecomesUtf8) {
  EXPECT_EQ(EscapeLabelValue("a\\b\"c\nd"), "a\\\\b\\\"c\\nd");
  StationHealth health = AllWell();
  health.received[{std::string("_\x7f"), "card"}] = 3;
  health.received[{std::string("\"\xe9"), "relay"}] = 2;
  const std::string text = MetricsAnswer(health, {}).body.toStdString();
  EXPECT_NE(text.find("corvane_messages_received_total{label=\"_\x7f\",source=\"card\"} 3\n"), std::string::npos);
  EXPECT_NE(text.find("corvane_messages_received_total{label=\"\\\"\xc3\xa9\",source=\"relay\"} 2\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("# TYPE corvane_messages_received_total counter\n"), std::string::npos);
  EXPECT_EQ(text.find("corvane_mqtt_up"), std::string::npos);  // no broker configured
  EXPECT_EQ(text.find("corvane_store_size_bytes"), std::string::npos);
}

TEST(StationHealthTest, HealthAndMetricsNeedTheTokenAndRefuseOtherSitesPages) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile page(folder.filePath("index.html"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<html></html>");
  page.close();
  WebSources sources;
  sources.store = [] { return StoreAccess{nullptr, 0, {}, "no store"}; };
  int asked = 0;
  sources.health = [&asked] {
    ++asked;
    StationHealth health = AllWell();
    health.stored = 42;
    return health;
  };
  std::string error;
  WebOptions options;
  options.listen = *ParseListenAddress("127.0.0.1:0", &error);
  options.token = "metrics-token-0123456789";
  options.pageFolder = folder.path();
  WebServer server(sources);
  ASSERT_TRUE(server.Start(options, &error)) << error;
  const QByteArray token = "Authorization: Bearer metrics-token-0123456789\r\n";
  for (const QByteArray& path : {QByteArray("/metrics"), QByteArray("/api/health")}) {
    EXPECT_EQ(test::StatusOf(test::Get(server.Port(), path)), 401) << path.constData();
    EXPECT_EQ(test::StatusOf(test::Get(server.Port(), path, token + "Sec-Fetch-Site: cross-site\r\n")), 403);
  }
  EXPECT_EQ(asked, 0);
  const QByteArray metrics = test::Get(server.Port(), "/metrics", token);
  EXPECT_EQ(test::StatusOf(metrics), 200);
  EXPECT_TRUE(metrics.contains("Content-Type: text/plain; version=0.0.4; charset=utf-8\r\n"));
  EXPECT_TRUE(metrics.contains("\ncorvane_messages_stored_total 42\n"));
  EXPECT_EQ(test::StatusOf(test::Get(server.Port(), "/api/health", token)), 200);
}

}  // namespace
}  // namespace corvane::web
