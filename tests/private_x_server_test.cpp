// The real-window tests' own X servers: two at once are two servers, each answering as itself,
// and a server ends with the test process that started it, however that process ends.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <string>

#include "support/x11_session.h"

namespace {

using namespace std::chrono_literals;

bool Answers(const std::string& display) {
    ::Display* connection = XOpenDisplay(display.c_str());
    if (connection) XCloseDisplay(connection);
    return connection != nullptr;
}

TEST(PrivateXServers, TwoAtOnceAreTwoServersEachAnsweringAsItself) {
    // The screens' sizes tell the servers apart, from each other and from any other.
    PrivateXServer first("1111x777x24"), second("999x555x24");
    ASSERT_FALSE(first.Display().empty()) << "the first server did not start";
    ASSERT_FALSE(second.Display().empty()) << "the second server did not start";
    EXPECT_NE(first.Display(), second.Display());
    X11Session a(first.Display()), b(second.Display());
    ASSERT_TRUE(a.Connected() && b.Connected());
    EXPECT_EQ(a.ScreenArea().width, 1111) << first.Display() << " is another server";
    EXPECT_EQ(b.ScreenArea().width, 999) << second.Display() << " is another server";
}

TEST(PrivateXServers, EndsWithTheTestProcessEvenWhenItIsKilled) {
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t test = fork();
    if (test == 0) {
        // A test process that starts its server, tells its display and is then killed.
        close(told[0]);
        PrivateXServer server;
        const std::string line = server.Display() + "\n";
        if (write(told[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(1);
        pause();
        _exit(0);
    }
    close(told[1]);
    std::string display;
    char c = 0;
    while (read(told[0], &c, 1) == 1 && c != '\n') display += c;
    close(told[0]);
    ASSERT_FALSE(display.empty()) << "the server did not start";
    ASSERT_TRUE(Answers(display));
    kill(test, SIGKILL);
    waitpid(test, nullptr, 0);
    EXPECT_TRUE(WaitUntil([&] { return !Answers(display); }, 10s))
        << "the server on " << display << " outlived the test process that started it";
}

}  // namespace
