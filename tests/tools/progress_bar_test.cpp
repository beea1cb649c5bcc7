// The progress bar is drawn on a terminal only, rewritten in place; on a pipe
// it writes nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tools/zelprint/progress_bar.h"

namespace zelprint {
namespace {

std::string drain(int fd) {
    std::string text;
    char buf[4096];
    fcntl(fd, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    return text;
}

// Streams the same page on out: 0, 50, 99 and 100 percent, twice at 50.
void stream(std::FILE* out) {
    ProgressBar bar(out, isTerminal(out), "printing");
    bar.update(0, 200);
    bar.update(100, 200);
    bar.update(101, 200);
    bar.update(198, 200);
    bar.update(200, 200);
    bar.finish();
    std::fflush(out);
}

TEST(ZelprintProgressBar, DrawnOnATerminal) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::FILE* out = fdopen(slave, "w");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(isTerminal(out));
    stream(out);
    std::fclose(out);
    const std::string shown = drain(master);
    close(master);
    EXPECT_NE(shown.find("\rprinting [------------------------------]   0%"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\rprinting [###############---------------]  50%"), std::string::npos);
    EXPECT_NE(shown.find("\rprinting [#############################-]  99%"), std::string::npos);
    EXPECT_NE(shown.find("\rprinting [##############################] 100%"), std::string::npos);
    // 50% is drawn once although 100 and 101 bytes both show it; one line end.
    EXPECT_EQ(shown.find(" 50%"), shown.rfind(" 50%"));
    EXPECT_EQ(shown.back(), '\n');
}

TEST(ZelprintProgressBar, SilentOnAPipe) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::FILE* out = fdopen(fds[1], "w");
    EXPECT_FALSE(isTerminal(out));
    stream(out);
    std::fclose(out);
    EXPECT_EQ(drain(fds[0]), "");
    close(fds[0]);
}

} // namespace
} // namespace zelprint
