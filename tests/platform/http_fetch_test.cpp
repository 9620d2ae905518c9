/*
 * Runs CurlHttpFetcher against a small HTTP server on the loopback interface and checks both what
 * each fetch returns and what the server saw. The fixture's handlers record the last /page request
 * under a mutex, because they run on the server's thread while the test reads on its own. The
 * other routes answer 404, redirect, send more than the cap or stall midway. requestUrl, which
 * cuts a URL's fragment, is checked on its own.
 */
#include "platform/http_fetch.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <thread>

using corvella::platform::CurlHttpFetcher;
using corvella::platform::HttpTimeouts;
using corvella::platform::requestUrl;
using corvella::testing::LoopbackServer;

namespace {

// A server on an ephemeral loopback port, listening on its own thread for the test's lifetime.
struct SeenRequest {
    std::string target;
    std::string version;
    std::string userAgent;
    std::string accept;
};

class HttpFetchTest : public testing::Test {
protected:
    // Lets a stalled handler go, so the server can stop.
    ~HttpFetchTest() override { releaseStall_ = true; }

    SeenRequest lastRequest()
    {
        const std::lock_guard lock(mutex_);
        return seen_;
    }

    void record(const httplib::Request& request)
    {
        const std::lock_guard lock(mutex_);
        seen_ = {request.target, request.version, request.get_header_value("User-Agent"),
                 request.get_header_value("Accept")};
    }

    std::mutex mutex_;
    SeenRequest seen_;
    // Declared before server_, so it still exists while server_ is destroyed. The destructor body
    // runs before any member goes, so a stalled handler is released before the server stops.
    std::atomic<bool> releaseStall_{false};
    LoopbackServer server_{[this](httplib::Server& s) {
        s.Get("/page", [this](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_content("<version>1.0.0.7</version>", "text/xml");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("no such page", "text/html");
        });
        s.Get("/old", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/page");
        });
        s.Get("/huge", [](const httplib::Request&, httplib::Response& response) {
            // 4096 bytes past the cap, so a cut body can be told apart from a whole one.
            response.set_content(std::string(CurlHttpFetcher::maxBodyBytes + 4096, 'x'),
                                 "application/octet-stream");
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            // Promises 10 bytes but sends only 5. The next call waits up to 30 seconds (3000 turns
            // of 10 ms) unless released, then abandons the response.
            response.set_content_provider(
                10, "text/plain", [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    if (offset == 0)
                        return sink.write("hello", 5);
                    for (int i = 0; i < 3000 && !releaseStall_; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    return false;
                });
        });
    }};
};

TEST_F(HttpFetchTest, ReturnsTheBodyOfAnHttp10RequestWithTheAgentAndAcceptHeaders)
{
    CurlHttpFetcher fetcher;
    // The fragment after '#' never reaches the server, which sees only /page?v=1.
    EXPECT_EQ(fetcher.fetch(server_.url("/page?v=1#section")), "<version>1.0.0.7</version>");

    const SeenRequest seen = lastRequest();
    EXPECT_EQ(seen.target, "/page?v=1");
    EXPECT_EQ(seen.version, "HTTP/1.0");
    EXPECT_EQ(seen.userAgent, "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
    EXPECT_EQ(seen.accept, "*/*");
}

TEST_F(HttpFetchTest, IgnoresTheStatusCodeAndFollowsRedirects)
{
    CurlHttpFetcher fetcher;
    // A 404 body is returned like any other body.
    EXPECT_EQ(fetcher.fetch(server_.url("/missing")), "no such page");
    EXPECT_EQ(fetcher.fetch(server_.url("/old")), "<version>1.0.0.7</version>");
}

TEST_F(HttpFetchTest, GoesDirectEvenWhenTheEnvironmentNamesAProxy)
{
    // Answers every request with 404, so going through it would lose the page.
    const LoopbackServer wrongProxy([](httplib::Server&) {});
    const std::string proxy = "http://127.0.0.1:" + std::to_string(wrongProxy.port());
    // Set before the fetcher is made and cleared only after the fetch, so the variable is in place
    // for the whole request.
    qputenv("http_proxy", QByteArray::fromStdString(proxy));
    CurlHttpFetcher fetcher;
    const std::string body = fetcher.fetch(server_.url("/page"));
    qunsetenv("http_proxy");
    EXPECT_EQ(body, "<version>1.0.0.7</version>");
}

TEST_F(HttpFetchTest, CapsTheBody)
{
    CurlHttpFetcher fetcher;
    const std::string body = fetcher.fetch(server_.url("/huge"));
    EXPECT_EQ(body.size(), CurlHttpFetcher::maxBodyBytes);
}

TEST_F(HttpFetchTest, AStalledTransferGivesWhatArrivedWhenTheTimeoutEndsIt)
{
    // Both timeouts at 1 end the stall long before its 30 seconds; the 5 bytes already received
    // are what fetch returns.
    CurlHttpFetcher fetcher(HttpTimeouts{1, 1});
    EXPECT_EQ(fetcher.fetch(server_.url("/stall")), "hello");
}

TEST(HttpFetch, ARefusedConnectionGivesTheEmptyText)
{
    std::string url;
    {
        // The server stops at the end of this block, so its port refuses the later connection.
        const LoopbackServer closed([](httplib::Server&) {});
        url = closed.url("/page");
    }
    EXPECT_EQ(CurlHttpFetcher(HttpTimeouts{1, 1}).fetch(url), "");
}

TEST(HttpFetch, OnlyHttpAndHttpsAreFetched)
{
    const corvella::testing::TempFolder folder;
    const std::string file = folder.write("local.txt", "local bytes");
    EXPECT_EQ(CurlHttpFetcher().fetch("file://" + file), "");
}

TEST(RequestUrl, CutsAtTheFirstHash)
{
    EXPECT_EQ(requestUrl("http://h/a?b=1"), "http://h/a?b=1");
    EXPECT_EQ(requestUrl("http://h/a#b#c"), "http://h/a");
    // A URL that starts with '#' is cut down to nothing.
    EXPECT_EQ(requestUrl("#x"), "");
}

} // namespace
