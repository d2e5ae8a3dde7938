// The web page's server on loopback, with a page folder of its own: what it
// refuses, what the token guards, that no path leaves the page's files, that
// it keeps serving after many dropped connections, that its live feed
// reaches a browser and drops one that stops reading, the limits it holds
// connections to, requests of other sites' pages, and HTTPS.
#include "web/web_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>
#include <functional>

#include "web/tls_files.h"
#include "web_test_support.h"

namespace corvane::web {
namespace {

using test::Get;
using test::StatusOf;
using test::WaitFor;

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
  EXPECT_EQ(StatusOf(Get(port, "/api/info", "Authorization: bearer  0123456789abcdef-token\r\n")), 200);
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
  // Nor is a page of another port of this host.
  foreign.setRawHeader("Origin", "http://127.0.0.1:1");
  QWebSocket neighbour;
  neighbour.open(foreign);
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
  EXPECT_TRUE(WaitFor([&] { return neighbour.state() == QAbstractSocket::UnconnectedState; }));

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

TEST_F(WebServerTest, RequestsOfAnotherSitesPageAreRefusedWithoutRunningAnything) {
  int asked = 0;
  sources_.station = [&asked] { return std::to_string(++asked); };
  WebServer server(sources_);
  ASSERT_TRUE(server.Start(Options(), &error_)) << error_;
  const quint16 port = server.Port();
  const QByteArray own = "Origin: http://127.0.0.1:" + QByteArray::number(port) + "\r\n";
  for (const QByteArray& headers : {QByteArray("Sec-Fetch-Site: cross-site\r\n"), QByteArray("Origin: null\r\n"),
                                    QByteArray("Origin: http://attacker.example\r\n"),
                                    "Origin: http://127.0.0.1:" + QByteArray::number(port + 1) + "\r\n",
                                    "Origin: https://127.0.0.1:" + QByteArray::number(port) + "\r\n"}) {
    EXPECT_EQ(StatusOf(Get(port, "/api/info", headers)), 403) << headers.constData();
  }
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(StatusOf(Get(port, "/api/info", own + "Sec-Fetch-Site: same-origin\r\n")), 200);
  EXPECT_EQ(StatusOf(Get(port, "/", "Sec-Fetch-Site: cross-site\r\n")), 200);  // the page itself holds no data
  EXPECT_TRUE(Get(port, "/").contains("connect-src 'self';"));
}

TEST_F(WebServerTest, HalfSentIdleOversizedAndSurplusConnectionsAreClosed) {
  WebServer server(sources_);
  WebOptions options = Options();
  options.limits.idle = std::chrono::milliseconds(1000);
  options.limits.maxConnections = 40;
  ASSERT_TRUE(server.Start(options, &error_)) << error_;
  const auto connect = [&] {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, server.Port());
    EXPECT_TRUE(WaitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
    return socket;
  };
  // A request whose body is announced over the limit is refused before it comes.
  auto poster = connect();
  poster->write("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000000\r\n\r\n" + QByteArray(1000, 'x'));
  EXPECT_EQ(StatusOf(test::ReadAnswer(*poster)), 413);
  EXPECT_TRUE(WaitFor([&] { return poster->state() == QAbstractSocket::UnconnectedState; }));
  // A small one is read and answered as before.
  auto small = connect();
  small->write("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\nhello");
  EXPECT_EQ(StatusOf(test::ReadAnswer(*small)), 405);
  // Connection: close is answered, then closed.
  auto closing = connect();
  closing->write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(StatusOf(test::ReadAnswer(*closing)), 200);
  EXPECT_TRUE(WaitFor([&] { return closing->state() == QAbstractSocket::UnconnectedState; }, 200));

  small->abort();
  ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 0; }));
  std::vector<std::unique_ptr<QTcpSocket>> held;
  for (int i = 0; i < 40; ++i) {
    held.push_back(connect());
    held.back()->write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");  // half a request
  }
  QTcpSocket surplus;
  surplus.connectToHost(QHostAddress::LocalHost, server.Port());
  EXPECT_EQ(StatusOf(test::ReadAnswer(surplus)), 503);
  EXPECT_TRUE(WaitFor([&] { return server.OpenConnections() == 0; }, 3000)) << server.OpenConnections();
  EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](const auto& socket) {
    return socket->state() == QAbstractSocket::UnconnectedState || socket->waitForDisconnected(100);
  }));
  EXPECT_EQ(StatusOf(Get(server.Port(), "/")), 200);  // closed in time, the door is open again
}

// A self-signed certificate for 127.0.0.1, made by openssl in folder.
void MakeCertificate(const QString& folder) {
  QProcess openssl;
  openssl.setWorkingDirectory(folder);
  openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem", "-out", "cert.pem",
                            "-days", "2", "-subj", "/CN=127.0.0.1"});
  ASSERT_TRUE(openssl.waitForFinished(60'000)) << "openssl (Debian package openssl) did not run";
  ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
}

TEST_F(WebServerTest, ServesThePageOverHttpsWithACertificateItIsGiven) {
  ASSERT_NO_FATAL_FAILURE(MakeCertificate(folder_.path()));
  const std::string cert = folder_.filePath("cert.pem").toStdString();
  const std::string key = folder_.filePath("key.pem").toStdString();
  EXPECT_FALSE(ReadTlsFiles(cert, folder_.filePath("none.pem").toStdString(), &error_));
  EXPECT_NE(error_.find("cannot read the key file"), std::string::npos) << error_;
  EXPECT_FALSE(ReadTlsFiles(key, key, &error_));
  EXPECT_NE(error_.find("holds no PEM certificate"), std::string::npos) << error_;

  WebServer server(sources_);
  WebOptions options = Options();
  options.tls = ReadTlsFiles(cert, key, &error_);
  ASSERT_TRUE(options.tls) << error_;
  ASSERT_TRUE(server.Start(options, &error_)) << error_;
  EXPECT_EQ(server.PageUrl().rfind("https://127.0.0.1:", 0), 0u);
  QSslSocket browser;
  browser.setPeerVerifyMode(QSslSocket::VerifyNone);
  browser.connectToHostEncrypted("127.0.0.1", server.Port());
  ASSERT_TRUE(WaitFor([&] { return browser.isEncrypted(); })) << browser.errorString().toStdString();
  browser.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  const QByteArray answer = test::ReadAnswer(browser);
  EXPECT_EQ(StatusOf(answer), 200);
  EXPECT_TRUE(answer.contains("the page"));
  EXPECT_NE(StatusOf(Get(server.Port(), "/")), 200);  // plain HTTP gets nothing
}

}  // namespace
}  // namespace corvane::web
