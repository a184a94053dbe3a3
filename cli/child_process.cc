/*
 * Starts a program with its standard streams redirected, waits for it and returns its exit code
 * and captured output. Input comes from a file and errors go to a scratch file; standard output
 * goes to a scratch file, a handle without write access, or a pipe that the parent reads and then
 * closes. The parent drops its own copies of the child's ends right after the start, and reads the
 * scratch files once the child has ended. The file names are fixed, so runs that overlap need
 * separate scratch directories.
 */
#include "cli/child_process.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace pryzmol::cli::testing {
namespace {

// Binary mode keeps CR LF intact on Windows. A file that cannot be opened reads as an empty
// string.
std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Throws with the name of the failed call; the handles the caller holds in its local wrappers are
// closed as the stack unwinds.
void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

}  // namespace

#if defined(_WIN32)

namespace {

// The quoting that CommandLineToArgvW and the C runtime undo.
std::wstring QuoteArgument(const std::wstring& argument) {
  // An empty argument needs quotes too, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only in front of a quote, so a run is counted until the next
    // character shows which case it is. One backslash before a quote becomes three and the quote;
    // one before a letter stays one.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows, so a trailing run is doubled: two backslashes become four, and the
  // quote still closes the argument.
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// Owns one handle, so it must not be copied, or both copies would close it. CreateFileW reports
// failure as INVALID_HANDLE_VALUE while other calls use null, hence both tests. Reset may be
// repeated.
struct Handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~Handle() { Reset(); }
  void Reset() {
    if (h != INVALID_HANDLE_VALUE && h != nullptr) CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
  }
};

}  // namespace

ChildOutcome RunChild(const ChildSetup& setup) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const std::filesystem::path out_path = setup.scratch / "child-stdout";
  const std::filesystem::path err_path = setup.scratch / "child-stderr";
  // The file has to exist, empty, before it is opened below with OPEN_EXISTING.
  if (setup.read_only_output) std::ofstream(out_path, std::ios::binary);

  Handle in, out, err, pipe_read;
  in.h = CreateFileW(setup.input.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0,
                     nullptr);
  err.h = CreateFileW(err_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0,
                      nullptr);
  if (setup.close_output_after) {
    Require(CreatePipe(&pipe_read.h, &out.h, &inherit, 0), "CreatePipe");
    // If the child inherited the read end, it would itself keep the pipe open for reading, and
    // closing the parent's end would not make its writes fail.
    SetHandleInformation(pipe_read.h, HANDLE_FLAG_INHERIT, 0);
  } else if (setup.read_only_output) {
    out.h = CreateFileW(out_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        &inherit, OPEN_EXISTING, 0, nullptr);
  } else {
    out.h = CreateFileW(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                        0, nullptr);
  }
  Require(in.h != INVALID_HANDLE_VALUE && out.h != INVALID_HANDLE_VALUE &&
              err.h != INVALID_HANDLE_VALUE,
          "CreateFileW");

  std::wstring command_line = QuoteArgument(setup.program.wstring());
  for (const std::string& argument : setup.arguments) {
    // Going through a u8string path converts the argument from UTF-8 whatever the system's code
    // page is.
    command_line +=
        L" " + QuoteArgument(std::filesystem::path(
                                 std::u8string(reinterpret_cast<const char8_t*>(argument.data()),
                                               argument.size()))
                                 .wstring());
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.h;
  startup.hStdOutput = out.h;
  startup.hStdError = err.h;
  PROCESS_INFORMATION process{};
  // CreateProcessW may modify the command line, so it gets the string's own writable buffer.
  // Inheritance has to be on for the three stream handles to reach the child.
  Require(CreateProcessW(setup.program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                         nullptr, nullptr, &startup, &process),
          "CreateProcessW");
  CloseHandle(process.hThread);
  in.Reset();
  out.Reset();  // the child's copy is the only writer now
  err.Reset();

  ChildOutcome outcome;
  if (setup.close_output_after) {
    char buffer[4096];
    // The limit is a minimum: reads take up to 4096 bytes, so a limit of 1000 may yield 4096. A
    // child that ends sooner stops the loop.
    while (outcome.out.size() < *setup.close_output_after) {
      DWORD got = 0;
      if (!ReadFile(pipe_read.h, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
      outcome.out.append(buffer, got);
    }
    // This has to come before the wait: a child blocked on a full pipe would otherwise never end.
    pipe_read.Reset();
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  outcome.exit_code = static_cast<int>(code);
  if (!setup.close_output_after) outcome.out = ReadWholeFile(out_path);
  outcome.err = ReadWholeFile(err_path);
  return outcome;
}

std::filesystem::path ProgramBesideThisTest(const std::string& file_name) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  // A path that does not fit is cut and reported with the full buffer size, so a length of
  // MAX_PATH is a failure.
  Require(length > 0 && length < MAX_PATH, "GetModuleFileNameW");
  return std::filesystem::path(self).parent_path() / file_name;
}

#else

namespace {

// Owns one descriptor, with -1 for none; like the Windows wrapper, it must not be copied.
struct Fd {
  int fd = -1;
  ~Fd() { Reset(); }
  void Reset() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

}  // namespace

ChildOutcome RunChild(const ChildSetup& setup) {
  const std::filesystem::path out_path = setup.scratch / "child-stdout";
  const std::filesystem::path err_path = setup.scratch / "child-stderr";
  Fd in, out, err, pipe_read;
  // Close-on-exec keeps the parent's descriptors out of the child; the copies that dup2 makes at
  // 0, 1 and 2 do not carry the flag.
  in.fd = open(setup.input.c_str(), O_RDONLY | O_CLOEXEC);
  err.fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (setup.close_output_after) {
    int ends[2];
    Require(pipe2(ends, O_CLOEXEC) == 0, "pipe2");
    pipe_read.fd = ends[0];
    out.fd = ends[1];
  } else if (setup.read_only_output) {
    std::ofstream(out_path, std::ios::binary);
    out.fd = open(out_path.c_str(), O_RDONLY | O_CLOEXEC);
  } else {
    out.fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  Require(in.fd >= 0 && out.fd >= 0 && err.fd >= 0, "open");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.fd, 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err.fd, 2);
  std::vector<std::string> argv_strings = {setup.program.string()};
  argv_strings.insert(argv_strings.end(), setup.arguments.begin(), setup.arguments.end());
  std::vector<char*> argv;
  // These pointers lead into argv_strings, which must stay unchanged until the spawn call returns.
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, setup.program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error instead of setting errno. The check waits until the actions have
  // been destroyed, so a throw does not leak them.
  Require(spawned == 0, "posix_spawn");
  in.Reset();
  out.Reset();  // the child's copy is the only writer now
  err.Reset();

  ChildOutcome outcome;
  if (setup.close_output_after) {
    char buffer[4096];
    while (outcome.out.size() < *setup.close_output_after) {
      const ssize_t got = read(pipe_read.fd, buffer, sizeof buffer);
      if (got <= 0) break;
      outcome.out.append(buffer, static_cast<std::size_t>(got));
    }
    pipe_read.Reset();
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    Require(errno == EINTR, "waitpid");
  }
  // Follows the shell's convention: a child killed by SIGPIPE, signal 13, gives 141.
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (!setup.close_output_after) outcome.out = ReadWholeFile(out_path);
  outcome.err = ReadWholeFile(err_path);
  return outcome;
}

std::filesystem::path ProgramBesideThisTest(const std::string& file_name) {
  // The link names the running executable, whatever the working directory or argv[0].
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / file_name;
}

#endif

}  // namespace pryzmol::cli::testing
