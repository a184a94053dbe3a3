// Every way the clipboard code reaches a display server or a compositor gives
// up at its deadline when the other side accepts the connection and then
// never answers, and a socket bound by a deadline that has not come is left
// working.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "clipboard/socket_deadline.h"
#include "clipboard/x11_display.h"
#include "clipboard/x11_text_owner.h"
#include "clipboard/x11_text_reader.h"
#include "testing/silent_server.h"
#ifdef PW_HAVE_WAYLAND_CLIPBOARD
#include "clipboard/wayland_text_owner.h"
#include "clipboard/wayland_text_reader.h"
#endif

namespace pryzmol::clipboard {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kDeadline{300};
// Generous, for a busy machine: without the bound the wait has no end.
constexpr milliseconds kLateness{1500};

TEST(SocketDeadlineTest, ShutsTheSocketDownWhenTheDeadlinePasses) {
  std::array<int, 2> pair{};
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()), 0);
  const auto start = Clock::now();
  SocketDeadline bound(pair[0], start + kDeadline);
  char byte = 0;
  EXPECT_LE(recv(pair[0], &byte, 1, 0), 0);  // blocks until the shutdown
  EXPECT_GE(Clock::now() - start, kDeadline);
  EXPECT_TRUE(bound.Passed());
  close(pair[0]);
  close(pair[1]);
}

TEST(SocketDeadlineTest, LeavesTheSocketWorkingWhenDoneBeforeTheDeadline) {
  std::array<int, 2> pair{};
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()), 0);
  {
    SocketDeadline bound(pair[0], Clock::now() + std::chrono::seconds(30));
    EXPECT_FALSE(bound.Passed());
  }
  ASSERT_EQ(send(pair[1], "x", 1, 0), 1);
  char byte = 0;
  EXPECT_EQ(recv(pair[0], &byte, 1, 0), 1);
  close(pair[0]);
  close(pair[1]);
}

// One way in: whether it got through, given the deadline.
struct WayIn {
  const char* name;
  std::function<bool(Clock::time_point)> connects;
};

void ExpectGivesUpInTime(const WayIn& way) {
  SCOPED_TRACE(way.name);
  const auto start = Clock::now();
  EXPECT_FALSE(way.connects(start + kDeadline));
  EXPECT_LT(Clock::now() - start, kDeadline + kLateness);
}

TEST(DisplayDeadlineTest, EveryX11WayInGivesUpOnASilentDisplay) {
  const testing::SilentServer server = testing::SilentX11Display();
  ASSERT_GE(server.socket, 0);
  setenv("DISPLAY", server.name.c_str(), 1);
  const WayIn ways[] = {
      {"connect",
       [](Clock::time_point deadline) {
         return x11::ConnectToDisplay(deadline).connection != nullptr;
       }},
      {"clipboard read",
       [](Clock::time_point deadline) {
         return x11::ReadClipboardText(milliseconds(3000), deadline).has_value();
       }},
      {"drop read",
       [](Clock::time_point deadline) {
         return x11::ReadSelectionText("XdndSelection", XCB_CURRENT_TIME, deadline).has_value();
       }},
      {"owner",
       [](Clock::time_point deadline) {
         return x11::TextOwner::Connect("text", deadline) != nullptr;
       }},
  };
  for (const WayIn& way : ways) ExpectGivesUpInTime(way);
  close(server.socket);
}

TEST(DisplayDeadlineTest, NoX11ServerAtAllIsNoConnection) {
  const testing::SilentServer server = testing::SilentX11Display();
  ASSERT_GE(server.socket, 0);
  close(server.socket);  // the number is free, and nobody listens there now
  setenv("DISPLAY", server.name.c_str(), 1);
  EXPECT_EQ(x11::ConnectToDisplay(Clock::now() + std::chrono::seconds(30)).connection, nullptr);
}

#ifdef PW_HAVE_WAYLAND_CLIPBOARD
TEST(DisplayDeadlineTest, EveryWaylandWayInGivesUpOnASilentCompositor) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("pw-silent-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const testing::SilentServer server = testing::SilentWaylandDisplay(folder / "wayland-0");
  ASSERT_GE(server.socket, 0);
  setenv("WAYLAND_DISPLAY", server.name.c_str(), 1);
  const WayIn ways[] = {
      {"owner",
       [](Clock::time_point deadline) {
         return wayland::TextOwner::Connect("text", deadline) != nullptr;
       }},
      {"paste read",
       [](Clock::time_point deadline) {
         return wayland::ReadSelectionText(wayland::Selection::kClipboard, deadline).has_value();
       }},
  };
  for (const WayIn& way : ways) ExpectGivesUpInTime(way);
  close(server.socket);
  std::filesystem::remove_all(folder);
}
#endif

}  // namespace
}  // namespace pryzmol::clipboard
