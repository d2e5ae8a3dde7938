// The web page's server on loopback, with a page folder of its own: what it
// refuses, what the token guards, that no path leaves the page's files, that
// it keeps serving after many dropped connections, and that its live feed
// reaches a browser and drops one that stops reading.
#include "web/web_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>
#include <functional>

namespace corvane::web {
namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return done();
}

// A raw request and the whole answer (the server keeps the connection, so
// the answer ends at its Content-Length).
QByteArray Get(quint16 port, const QByteArray& target, const QByteArray& headers = {}) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  if (!WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; })) {
    return {};
  }
  socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n");
  QByteArray answer;
  WaitFor([&] {
    answer += socket.readAll();
    const qsizetype end = answer.indexOf("\r\n\r\n");
    const qsizetype length = answer.indexOf("Content-Length: ");
    return end > 0 && length > 0 && answer.size() >= end + 4 + answer.mid(length + 16).split('\r').front().toInt();
  });
  return answer;
}

int StatusOf(const QByteArray& answer) { return answer.mid(9, 3).toInt(); }

class WebServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    QDir(folder_.path()).mkdir("page");
    WriteFile("page/index.html", "<html>the page</html>");
    WriteFile("secret.txt", "SECRET-OUTSIDE");
    sources_.store = [] { return StoreAccess{nullptr, 0, {}, "no store in this test"}; };
    sources_.watchList = [] { return std::vector<std::string>{"MEDICAL"}; };
    sources_.station = [] { return std::string("loft"); };
  }
  void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(folder_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  WebOptions Options(std::optional<std::string> token = std::nullopt) {
    WebOptions options;
    options.listen = *ParseListenAddress("127.0.0.1:0", &error_);
    options.token = std::move(token);
    options.pageFolder = folder_.filePath("page");
    return options;
  }

  QTemporaryDir folder_;
  WebSources sources_;
  std::string error_;
};

TEST_F(WebServerTest, RefusesAnOutsideAddressWithoutATokenAndChecksTheTokenItIsGiven) {
  WebServer open(sources_);
  WebOptions outside = Options();
  outside.listen = *ParseListenAddress("0.0.0.0:0", &error_);
  EXPECT_FALSE(open.Start(outside, &error_));
  EXPECT_NE(error_.find("token"), std::string::npos);
  EXPECT_FALSE(ParseListenAddress("127.0.0.1", &error_));
  EXPECT_FALSE(ParseListenAddress("host.example:80", &error_));
  EXPECT_FALSE(ParseListenAddress("127.0.0.1:70000", &error_));

  WebServer guarded(sources_);
  ASSERT_TRUE(guarded.Start(Options("0123456789abcdef-token"), &error_)) << error_;
  const quint16 port = guarded.Port();
  EXPECT_EQ(StatusOf(Get(port, "/api/info")), 401);
  EXPECT_EQ(StatusOf(Get(port, "/api/info", "Authorization: Bearer 0123456789abcdef-tokeX\r\n")), 401);
  EXPECT_EQ(StatusOf(Get(port, "/api/info", "Authorization: Bearer 0123456789abcdef\r\n")), 401);
  const QByteArray shown = Get(port, "/api/info", "Authorization: Bearer 0123456789abcdef-token\r\n");
  EXPECT_EQ(StatusOf(shown), 200);
  EXPECT_TRUE(shown.contains("\"station\":\"loft\"") && shown.contains("MEDICAL"));
  EXPECT_FALSE(shown.contains("0123456789abcdef-token"));
  EXPECT_EQ(StatusOf(Get(port, "/")), 200);  // the page itself holds no data
}

TEST_F(WebServerTest, NoPathLeavesThePageFolderAndEveryAnswerCarriesThePolicy) {
  WebServer server(sources_);
  ASSERT_TRUE(server.Start(Options(), &error_)) << error_;
  const QByteArray page = Get(server.Port(), "/");
  EXPECT_TRUE(page.contains("the page"));
  EXPECT_TRUE(page.contains("Content-Security-Policy: default-src 'self'; script-src 'self'"));
  for (const QByteArray target :
       {"/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "/%2E%2E%2Fsecret.txt", "/page/../../secret.txt",
        "//secret.txt", "/vendor/../../secret.txt", "/..%5csecret.txt", "/%252e%252e/secret.txt", "/index.html%00.png",
        "/vendor/leaflet/../../../../etc/passwd"}) {
    const QByteArray answer = Get(server.Port(), target);
    EXPECT_FALSE(answer.contains("SECRET-OUTSIDE")) << target.constData();
    EXPECT_FALSE(answer.contains("root:")) << target.constData();
    EXPECT_EQ(StatusOf(answer), 404) << target.constData();
  }
  // Another site's name (DNS rebinding) gets nothing.
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, server.Port());
  ASSERT_TRUE(WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
  socket.write("GET /api/info HTTP/1.1\r\nHost: attacker.example\r\n\r\n");
  QByteArray answer;
  WaitFor([&] { return (answer += socket.readAll()).contains("\r\n\r\n"); });
  EXPECT_EQ(StatusOf(answer), 403);
}

TEST_F(WebServerTest, KeepsServingAfterAThousandConnectionsOpenedAndDropped) {
  WebServer server(sources_);
  ASSERT_TRUE(server.Start(Options(), &error_)) << error_;
  std::vector<std::unique_ptr<QTcpSocket>> sockets;
  for (int i = 0; i < 1000; ++i) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, server.Port());
    if (i % 3 == 1) {
      socket->write("GET /api/info HTTP/1.1\r\nHost: 127.0.0.1\r\n");  // half a request
    } else if (i % 3 == 2) {
      socket->write("GARBAGE \x01\x02\r\n\r\n");
    }
    sockets.push_back(std::move(socket));
    if (i % 100 == 99) {
      QCoreApplication::processEvents();
      for (auto& open : sockets) {
        open->abort();
      }
      sockets.clear();
    }
  }
  EXPECT_EQ(StatusOf(Get(server.Port(), "/api/info")), 200);
}

TEST_F(WebServerTest, TheLiveFeedReachesABrowserAndDropsOneThatStopsReading) {
  WebServer server(sources_);
  WebOptions options = Options();
  options.liveQueueBytes = 256 * 1024;
  ASSERT_TRUE(server.Start(options, &error_)) << error_;
  const QString url = QStringLiteral("ws://127.0.0.1:%1/api/live").arg(server.Port());

  QWebSocket browser;
  QStringList received;
  QObject::connect(&browser, &QWebSocket::textMessageReceived, [&](const QString& text) { received << text; });
  browser.open(QUrl(url));
  // A page of another site may open a WebSocket here too: it is refused.
  QNetworkRequest foreign{QUrl(url)};
  foreign.setRawHeader("Origin", "http://attacker.example");
  QWebSocket stranger;
  stranger.open(foreign);
  // A browser that opens the feed and then never reads.
  QTcpSocket stalled;
  stalled.connectToHost(QHostAddress::LocalHost, server.Port());
  ASSERT_TRUE(WaitFor([&] { return stalled.state() == QAbstractSocket::ConnectedState; }));
  stalled.write(
      "GET /api/live HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
  stalled.setReadBufferSize(1);
  ASSERT_TRUE(WaitFor([&] { return server.Live().Count() == 2; })) << server.Live().Count();
  EXPECT_TRUE(WaitFor([&] { return stranger.state() == QAbstractSocket::UnconnectedState; }));

  server.Publish(R"({"label":"H1","text":"<script>alert(1)</script>"})");
  ASSERT_TRUE(WaitFor([&] { return received.size() == 1; })) << browser.errorString().toStdString();
  EXPECT_EQ(received.front(), QStringLiteral(R"({"label":"H1","text":"<script>alert(1)</script>"})"));

  // 40 MB for a browser that reads nothing: it is dropped, the other gets all.
  const std::string big = "{\"text\":\"" + std::string(20'000, 'x') + "\"}";
  for (int i = 0; i < 2000 && server.Live().Dropped() == 0; ++i) {
    server.Publish(big);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(server.Live().Dropped(), 1u);
  EXPECT_TRUE(
      WaitFor([&] { return browser.state() == QAbstractSocket::ConnectedState && server.Live().Count() == 1; }));
}

}  // namespace
}  // namespace corvane::web
