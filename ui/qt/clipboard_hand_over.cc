#include "ui/qt/clipboard_hand_over.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#ifdef PW_HAVE_CLIPBOARD_HOLDER
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "ui/qt/x11_clipboard_owner.h"

extern char** environ;
#endif

namespace pryzmol::ui::qt {
#ifdef PW_HAVE_CLIPBOARD_HOLDER
namespace {

// Beside the program in the build folder; in its libexec folder once installed.
QString HolderProgram() {
  const QDir program_folder(QCoreApplication::applicationDirPath());
  for (const char* place : {"pryzmol-wertal-clipboard-holder", PW_HOLDER_FROM_BINDIR}) {
    const QFileInfo candidate(program_folder.filePath(QString::fromUtf8(place)));
    if (candidate.isFile() && candidate.isExecutable()) return candidate.absoluteFilePath();
  }
  return {};
}

// Long enough for a holder to take a text of any size the text box holds.
constexpr std::chrono::milliseconds kHolderAnswerTime{3000};

bool SendAll(int socket, const QByteArray& bytes) {
  const char* next = bytes.constData();
  for (qsizetype left = bytes.size(); left > 0;) {
    const ssize_t sent = send(socket, next, static_cast<std::size_t>(left), MSG_NOSIGNAL);
    if (sent < 0) return false;
    next += sent;
    left -= sent;
  }
  return shutdown(socket, SHUT_WR) == 0;
}

// Until the holder has the clipboard (it says "ok"), gives up or runs out of
// time; whether it has. It may first ask for our own clipboard text (on
// Wayland it checks that the clipboard still holds it), so events go on while
// we wait; input does not.
bool WaitForHolder(int socket) {
  QEventLoop loop;
  QByteArray answer;
  QSocketNotifier from_holder(socket, QSocketNotifier::Read);
  QObject::connect(&from_holder, &QSocketNotifier::activated, &loop, [&] {
    std::array<char, 16> buffer{};
    const ssize_t got = read(socket, buffer.data(), buffer.size());
    if (got > 0) answer.append(buffer.data(), got);
    if (got <= 0 || answer.endsWith('\n')) loop.quit();
  });
  QTimer::singleShot(kHolderAnswerTime, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  return answer == "ok\n";
}

// The holder runs in a session of its own, so that it outlives the terminal
// the program may have been started from (QProcess would end it with the
// program); the text goes over a socket. Whether it has the clipboard.
bool StartHolder(const QString& program, const QStringList& arguments, const QByteArray& text) {
  std::array<int, 2> sockets{};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets.data()) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, sockets[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t no_signals;
  sigemptyset(&no_signals);
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);

  std::vector<QByteArray> words{QFile::encodeName(program)};
  for (const QString& argument : arguments) words.push_back(argument.toUtf8());
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t holder = 0;
  const int spawned =
      posix_spawn(&holder, argv.front(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(sockets[1]);
  const bool held = spawned == 0 && SendAll(sockets[0], text) && WaitForHolder(sockets[0]);
  close(sockets[0]);
  return held;
}

}  // namespace

void KeepClipboardTextAfterExit() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* mime = clipboard->mimeData(QClipboard::Clipboard);
  if (!clipboard->ownsClipboard() || !mime || !mime->hasText()) return;
  const QString holder = HolderProgram();
  if (holder.isEmpty()) return;

  const QByteArray text = mime->text().toUtf8();
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    xcb_connection_t* connection = x11->connection();
    // Qt itself hands the text to a running clipboard manager.
    if (x11::ClipboardManagerRuns(connection)) return;
    const std::optional<std::uint32_t> owner = x11::OwnClipboardWindow(connection);
    if (!owner) return;
#ifdef PW_HAVE_WAYLAND_HOLDER
    // Through XWayland on a desktop whose compositor has data-control (KDE
    // Plasma): the text goes to the Wayland side, where every program finds it
    // as it finds a native program's. KWin does not carry the X11 clipboard
    // of a program without a window (our holder's) over to Wayland, and a
    // Wayland program's paste would hang. Elsewhere (GNOME keeps its two
    // clipboards in step itself) the X11 holder keeps it.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        StartHolder(holder, {QStringLiteral("wayland")}, text)) {
      return;
    }
#endif
    StartHolder(holder, {QStringLiteral("x11"), QString::number(*owner)}, text);
    return;
  }
#ifdef PW_HAVE_WAYLAND_HOLDER
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    StartHolder(holder, {QStringLiteral("wayland")}, text);
  }
#endif
}

#else

void KeepClipboardTextAfterExit() {}

#endif

}  // namespace pryzmol::ui::qt
