/*
 * Exercises the platform services: recorders with bounded history, the URL opener's command line,
 * the choice of data directory, the web clients and the origin check. The web tests run the curl
 * client against small HTTP servers on the loopback interface, each with its own thread, so they
 * need no outside network. Requests are started first and then finished by calling Poll in a loop;
 * results are read after that. Redirect rules are checked on the curl client and again on the
 * recording client, which replays canned answers. The other tests call the code directly with
 * tables of inputs.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/platform/CurlWebClient.h"
#include "engine/core/platform/DataDirectory.h"
#include "engine/core/platform/DesktopUrlOpener.h"
#include "engine/core/platform/RecordingLogSink.h"
#include "engine/core/platform/RecordingToastService.h"
#include "engine/core/platform/RecordingWebClient.h"
#include "engine/core/platform/UrlCheck.h"

namespace eng {
namespace {

// A recorder that runs for hours holds its latest entries only, and none when told to keep none;
// its listener hears every one either way.
TEST(RecordingHistoryTest, KeepsTheLatestEntriesWithinItsLimitAndNoneAtZero) {
    for (const size_t limit : {size_t{0}, size_t{1}, size_t{100}, History<int>::kDefaultLimit}) {
        SCOPED_TRACE(limit);
        RecordingLogSink log;
        RecordingToastService toasts;
        log.SetHistoryLimit(limit);
        toasts.SetHistoryLimit(limit);
        size_t heard = 0;
        log.SetListener([&](const RecordingLogSink::Entry&) { ++heard; });
        // Has to be large enough to fill the default limit at least half way, or the lower bound
        // checked below would fail.
        constexpr size_t kLines = 20000;
        for (size_t i = 0; i < kLines; ++i) {
            log.Info("line " + std::to_string(i));
            toasts.Show("toast " + std::to_string(i));
        }
        EXPECT_EQ(heard, kLines);
        EXPECT_LE(log.Entries().size(), limit);
        EXPECT_LE(toasts.Shown().size(), limit);
        // With nothing kept, the calls to back and front below would read from an empty container.
        if (limit == 0) continue;
        // A recorder may drop old entries in batches, so it need not be full, but at least half of
        // the limit, rounded up, must remain: 50 of 100, or 1 of 1.
        EXPECT_GE(log.Entries().size(), (limit + 1) / 2);
        EXPECT_EQ(log.Entries().back().text, "line " + std::to_string(kLines - 1));
        EXPECT_EQ(toasts.Shown().back(), "toast " + std::to_string(kLines - 1));
        // Oldest first, with no gap.
        const size_t first = kLines - log.Entries().size();
        EXPECT_EQ(log.Entries().front().text, "line " + std::to_string(first));
    }
}

TEST(DesktopUrlOpenerTest, PassesHttpAddressesAsOneArgumentAndRefusesTheRest) {
    for (const char* url :
         {"https://example.com/store/apps/details?id=com.x.y", "HTTP://Example.com/a b",
          "https://example.com/$(touch /tmp/x);rm -rf ~|`id`&&'\"<>*?", "http://example.com/--help"}) {
        // The address must come back unchanged as one element of the argument list. Blanks, quotes
        // and $(...) then stay plain characters, as no shell splits or expands them. The scheme is
        // matched without regard to case.
        const auto argv = DesktopUrlOpener::BuildArgv(url);
        ASSERT_TRUE(argv.has_value()) << url;
        EXPECT_EQ(*argv, (std::vector<std::string>{"xdg-open", url}));
    }
    for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "http://",
                            "https:/example.com", " https://example.com", "-https://example.com",
                            "https://example.com/\nxdg-open file:///etc/passwd", "https://example.com/\x7f"}) {
        // Refused are other schemes, an address without a host, a single slash, anything before
        // the scheme (a leading dash could be read as an option) and control characters such as a
        // newline or 0x7f.
        EXPECT_FALSE(DesktopUrlOpener::BuildArgv(url).has_value()) << url;
        EXPECT_FALSE(DesktopUrlOpener().Open(url)) << url;
    }
}

TEST(DataDirectoryTest, ResolvesOverrideThenXdgThenHome) {
    struct Case {
        const char* overrideDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An override is used as it stands, while the XDG and home locations get the application's
    // folder appended. A relative XDG path is ignored, as that standard requires, and home is
    // tried next. With nothing set, the result is relative to the working directory.
    for (const Case c : std::vector<Case>{{"/data/run1", "/x", "/home/a", "/data/run1"},
                                          {"", "/xdg", "/home/a", "/xdg/aisle-dash"},
                                          {"", "relative/xdg", "/home/a", "/home/a/.local/share/aisle-dash"},
                                          {"", "", "/home/a", "/home/a/.local/share/aisle-dash"},
                                          {"", "", "", "aisle-dash"}}) {
        // The three settings are passed in as arguments, so the test does not depend on the
        // environment it runs in.
        EXPECT_EQ(DataDirectory::ResolveFrom(c.overrideDir, c.xdg, c.home), std::filesystem::path(c.expected));
    }
}

// A tiny HTTP server on 127.0.0.1 that answers a handful of fixed paths, one connection at a time.
class TinyHttpServer {
public:
    // The socket is already listening when the thread starts, and the port is known by then. A
    // request sent right after construction waits in the queue even if the thread has not run yet.
    TinyHttpServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one, so several servers can run side by side;
        // getsockname below reads back which one it was.
        address.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listener_, 8);
        socklen_t length = sizeof(address);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // The thread must end before the listener is closed, because it still polls that descriptor.
    // An idle server notices the flag within about 50 ms; one busy with a request finishes it
    // first.
    ~TinyHttpServer() {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // `path` answers `status` with a redirect to `location`; set before the first request.
    void Redirect(const std::string& path, const std::string& location, int status = 307) {
        // The server thread looks up the same map while it answers.
        std::lock_guard<std::mutex> lock(mutex_);
        redirects_[path] = {status, location};
    }
    // Requests that reached this server.
    int hits() const { return hits_; }

private:
    // True also when the other side has hung up, since poll reports that as an event; the read
    // that follows then finds the end of the stream. A time-out and an error both give false.
    static bool WaitReadable(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, ms) > 0;
    }
    // The client may hang up in the middle of a large body. Without MSG_NOSIGNAL, writing to the
    // closed connection would raise SIGPIPE and end the whole test process.
    static void Send(int fd, const std::string& bytes) { send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    void Serve() {
        // Bounded: stops when asked, and in any case after 30 s.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            // Waits in short slices so that the stop flag and the deadline are looked at
            // regularly, where a plain accept could block for good.
            if (!WaitReadable(listener_, 50)) continue;
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            Handle(fd);
            close(fd);
        }
    }

    void Handle(int fd) {
        std::string request;
        char buffer[1024];
        // TCP may deliver the header in pieces, so reading goes on until the blank line that ends
        // it, or until nothing arrives for 2 s.
        while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(fd, 2000)) {
            const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<size_t>(n));
        }
        // Counted before any answer is sent, so a client that has its reply can rely on the count
        // including it.
        ++hits_;
        // The path lies between the first two blanks: in "GET /small HTTP/1.1" it starts at 4 and
        // is 10 - 4 = 6 characters long.
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        const std::string big(100000, 'x');
        std::pair<int, std::string> redirect;
        {
            // The entry is copied out so that the lock is not held while sending.
            std::lock_guard<std::mutex> lock(mutex_);
            if (const auto it = redirects_.find(path); it != redirects_.end()) redirect = it->second;
        }
        // An empty location means no redirect was set. Configured redirects come before the fixed
        // paths below.
        if (!redirect.second.empty()) {
            Send(fd, "HTTP/1.1 " + std::to_string(redirect.first) + " Moved\r\nLocation: " + redirect.second +
                         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        } else if (path == "/echo") {
            // Answers with the posted body.
            const size_t headerEnd = request.find("\r\n\r\n") + 4;
            // The name with its colon and blank is 16 characters long, so the number begins at at
            // + 16. Without the header the body counts as empty.
            const size_t at = request.find("Content-Length: ");
            const size_t length = at != std::string::npos ? std::stoul(request.substr(at + 16)) : 0;
            // Part of the body may have come along with the header; the loop reads what is still
            // missing.
            while (request.size() < headerEnd + length && WaitReadable(fd, 2000)) {
                const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
                if (n <= 0) return;
                request.append(buffer, static_cast<size_t>(n));
            }
            const std::string body = request.substr(headerEnd);
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body);
        } else if (path == "/small") {
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
        } else if (path == "/announced-big") {
            // The length in the header lets a client refuse before it has read the body.
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n" + big);
        } else if (path == "/streamed-big") {
            // No length is given here, so the client learns the size only by counting what
            // arrives: 100 blocks of 1000 bytes, ended by closing the connection.
            Send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            for (int i = 0; i < 100; ++i) Send(fd, big.substr(0, 1000));
        } else if (path == "/redirect-to-file") {
            Send(
                fd,
                "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        } else if (path == "/slow") {
            WaitReadable(fd, 3000);  // says nothing until the client gives up and hangs up
        } else {
            Send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        }
    }

    int listener_ = -1;
    int port_ = 0;
    // Atomic because the test's thread and the server's thread both use it, as with the counter
    // below.
    std::atomic<bool> stop_{false};
    std::atomic<int> hits_{0};
    std::mutex mutex_;
    std::map<std::string, std::pair<int, std::string>> redirects_;
    std::thread thread_;
};

// Polls until every request is done (15 s at most).
void PollUntilDone(WebClient& client, const std::vector<WebClient::Request>& requests) {
    // Running out of time is not reported here; callers assert that each request is done before
    // they read its result.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    auto allDone = [&] {
        for (const auto& r : requests)
            if (!r->done) return false;
        return true;
    };
    while (!allDone() && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(CurlWebClientTest, EnforcesSizeLimitTimeOutAndSchemes) {
    TinyHttpServer server;
    CurlWebClient client;
    struct Case {
        std::string url;
        int timeoutMs;
        bool ok;
        int status;
        std::string body;
        std::string errorPart;
    };
    // A failed request keeps the HTTP status it received but no body: both oversized answers
    // report 200 with ok false. Status 0 means that no answer came at all. The last two addresses
    // are refused for their scheme.
    const std::vector<Case> cases{
        {server.Url("/small"), 2000, true, 200, "hello", ""},
        {server.Url("/announced-big"), 2000, false, 200, "", "larger than 1000 bytes"},
        {server.Url("/streamed-big"), 2000, false, 200, "", "larger than 1000 bytes"},
        {server.Url("/nothing-here"), 2000, false, 404, "", "HTTP 404"},
        {server.Url("/redirect-to-file"), 2000, false, 302, "", ""},
        {server.Url("/slow"), 300, false, 0, "", "timed out"},
        {"file:///etc/passwd", 2000, false, 0, "", "http"},
        {"", 2000, false, 0, "", "http"},
    };
    std::vector<WebClient::Request> requests;
    // The requests overlap while the server takes one connection at a time, so /slow can hold up
    // the others until it gives up after 300 ms. Their 2000 ms leave room for that.
    for (const auto& c : cases) requests.push_back(client.Get(c.url, c.timeoutMs, 1000));
    // Holds even for the addresses that are refused outright: a caller can finish setting up
    // before it sees any result.
    for (const auto& r : requests) EXPECT_FALSE(r->done) << "completes only through Poll";

    PollUntilDone(client, requests);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const WebRequest& r = *requests[i];
        ASSERT_TRUE(r.done) << c.url;
        EXPECT_EQ(r.ok, c.ok) << c.url;
        EXPECT_EQ(r.status, c.status) << c.url;
        EXPECT_EQ(r.body, c.body) << c.url;
        // An error text must be present exactly when the request failed.
        EXPECT_EQ(r.error.empty(), c.ok) << c.url << ": " << r.error;
        // An empty expected part is found in every string, so those rows leave the wording open.
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.url << ": " << r.error;
    }
}

// The one redirect policy of every transfer: a Get follows redirects within its own origin
// only, a few hops at most; a post follows none; what is refused never reaches the other server.
// The real client and the recording one (which tests and the driver use) keep the same rule.
TEST(WebClientRedirectTest, FollowsOnlyWithinTheOriginAndNeverForAPost) {
    // Both servers share the address and differ by port alone, which is enough to make them
    // separate origins.
    TinyHttpServer server, elsewhere;
    // A relative target, resolved against the address that was asked for. The default status 307
    // tells a client to repeat the same method and body, which makes it the telling case for
    // posts.
    server.Redirect("/hop", "/small");
    server.Redirect("/hop-absolute", server.Url("/small"), 301);
    server.Redirect("/away", elsewhere.Url("/small"));
    server.Redirect("/away-by-name", "http://localhost:" + elsewhere.Url("").substr(17) + "/small", 302);
    server.Redirect("/loop", "/loop", 302);
    server.Redirect("/to-ftp", "ftp://127.0.0.1/x", 302);
    struct Case {
        const char* path;
        bool post;
        bool ok;
        int status;
        const char* body;
        const char* errorPart;
    };
    // A refused redirect reports the status of the redirect itself, a followed one that of the
    // final answer.
    const Case cases[] = {
        {"/hop", false, true, 200, "hello", ""},
        {"/hop-absolute", false, true, 200, "hello", ""},
        {"/away", false, false, 307, "", "redirected to another origin (http://127.0.0.1:"},
        {"/away-by-name", false, false, 302, "", "another origin (http://localhost:"},
        {"/loop", false, false, 302, "", "more than 5 redirects"},
        {"/to-ftp", false, false, 302, "", "not http or https"},
        {"/echo", true, true, 200, "[1,2]", ""},
        {"/hop", true, false, 307, "", "a post follows no redirect"},
        {"/away", true, false, 307, "", "a post follows no redirect"},
    };
    CurlWebClient client;
    std::vector<WebClient::Request> requests;
    for (const Case& c : cases) {
        requests.push_back(c.post ? client.Post(server.Url(c.path), "application/json", "[1,2]", 3000, 1000)
                                  : client.Get(server.Url(c.path), 3000, 1000));
    }
    PollUntilDone(client, requests);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const WebRequest& r = *requests[i];
        SCOPED_TRACE(std::string(c.post ? "POST " : "GET ") + c.path);
        ASSERT_TRUE(r.done);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
    }
    // Checking the error alone would not show this: the request could have gone out before being
    // refused.
    EXPECT_EQ(elsewhere.hits(), 0) << "nothing was fetched from or posted to the other origin";

    // The recording client answers the same way from its canned answers.
    RecordingWebClient recording;
    // Written with a capital letter and the explicit default port, yet the same origin as the
    // first address, so this redirect is to be followed.
    const std::string home = "https://a.example/doc", same = "https://A.example:443/moved",
                      other = "https://b.example/doc";
    // The first field of an answer is its status, the second its body and the last the redirect
    // target.
    recording.SetAnswer(home, {307, "", "", same});
    recording.SetAnswer(same, {200, "moved here", "", ""});
    recording.SetAnswer("https://a.example/away", {302, "", "", other});
    recording.SetAnswer(other, {200, "stolen", "", ""});
    const auto followed = recording.Get(home, 1000, 100);
    const auto refused = recording.Get("https://a.example/away", 1000, 100);
    const auto posted = recording.Post(home, "application/json", "{}", 1000, 100);
    // As with the curl client, results are read after Poll.
    recording.Poll();
    EXPECT_TRUE(followed->ok);
    EXPECT_EQ(followed->body, "moved here");
    EXPECT_FALSE(refused->ok);
    EXPECT_NE(refused->error.find("another origin (https://b.example:443)"), std::string::npos) << refused->error;
    EXPECT_FALSE(posted->ok);
    EXPECT_NE(posted->error.find("a post follows no redirect"), std::string::npos) << posted->error;
    // The target has a canned answer ready, so a client that followed the redirect would succeed;
    // the list of calls shows that it was never asked for.
    for (const auto& call : recording.Calls()) EXPECT_NE(call.url, other);
}

TEST(UrlCheckTest, OriginIsSchemeHostAndPortInLowerCase) {
    // The default port is filled in, and a trailing dot on the host and leading zeros in the port
    // are dropped, so that equal origins give equal text. User information ends at the last @,
    // which makes example.com the host in that row. Addresses that are malformed, relative or of
    // another scheme give an empty string, so two of them would compare equal.
    const std::pair<const char*, const char*> cases[] = {
        {"http://Example.com/a?b", "http://example.com:80"},
        {"https://example.com", "https://example.com:443"},
        {"HTTPS://example.com:443/x", "https://example.com:443"},
        {"http://example.com.:8080#f", "http://example.com:8080"},
        {"http://user:pw@evil.example@example.com/", "http://example.com:80"},
        {"http://[::1]:81/", "http://[::1]:81"},
        {"http://example.com:0080/", "http://example.com:80"},
        {"http://example.com:80x/", ""},
        {"http://:80/", ""},
        {"ftp://example.com/", ""},
        {"/relative", ""},
    };
    for (const auto& [url, origin] : cases) EXPECT_EQ(UrlCheck::Origin(url), origin) << url;
}

}  // namespace
}  // namespace eng
