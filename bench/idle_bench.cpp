// The real tresovia on a pseudo-terminal while nobody types: the wake-ups it
// makes in 10 s at the title, at the main menu and at a question (the general
// closing's "Est-ce correct"), and its resident memory at the main menu;
// beside a plain ncursesw hello program waiting in getch
// (bench/plain_ncurses_hello.cpp) and, for the memory, one in C++ that fills
// the screen (bench/cpp_ncurses_hello.cpp). A wake-up is a context switch of the
// process, voluntary or not, as /proc/PID/status counts them. The resident
// memory is VmRSS, the two programs started in turn, medians of 11 each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pty_program.h"

namespace {

namespace fs = std::filesystem;

fs::path freshDir() {
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("tresovia-idle-" + std::to_string(rd()));
  fs::create_directories(dir);
  std::ofstream(dir / "coul.dat", std::ios::binary) << " 6 \r\n";
  std::ofstream(dir / "ttg.dat", std::ios::binary) << " 3  150.5  30  120.5 \r\n";
  return dir;
}

// A field of /proc/PID/status, in its own unit (kB for memory); -1 if absent.
long statusField(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

long contextSwitches(pid_t pid) {
  return statusField(pid, "voluntary_ctxt_switches") +
         statusField(pid, "nonvoluntary_ctxt_switches");
}

enum class Place { Title, MainMenu, Question, Hello, CppHello };

// Starts the program and brings it to `place`; false when it never got there.
bool bringTo(vt::PtyProgram& p, Place place) {
  if (place == Place::Hello || place == Place::CppHello) return p.waitForText("Bonjour");
  if (!p.waitForText("appuyez sur une touche")) return false;
  if (place == Place::Title) return true;
  p.send(" ");
  if (!p.waitForText("TRESOVIA:  V.1.01")) return false;
  if (place == Place::MainMenu) return true;
  // GESTION, item 7: the general closing, whose banner a key ends.
  p.send("\x1b[C\x1b[C\r\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B\r");
  for (int i = 0; i < 100 && !p.screen().shows("Est-ce correct"); ++i) {
    p.send(" ");
    p.waitForText("Est-ce correct", 100);
  }
  return p.screen().shows("Est-ce correct");
}

std::vector<std::string> argvOf(Place place) {
  if (place == Place::Hello) return {PLAIN_HELLO_PATH};
  if (place == Place::CppHello) return {CPP_HELLO_PATH};
  return {TRESOVIA_PATH};
}

void BM_WakeUpsInTenSecondsIdle(benchmark::State& state) {
  const auto place = static_cast<Place>(state.range(0));
  static const char* const names[] = {"title", "main menu", "question", "plain hello at getch"};
  state.SetLabel(names[state.range(0)]);
  long wakeUps = -1;
  for (auto _ : state) {
    fs::path dir = freshDir();
    {
      vt::PtyProgram p(argvOf(place), dir, "xterm-256color");
      if (!bringTo(p, place)) {
        state.SkipWithError("the program did not reach the place");
        break;
      }
      p.readSome(300);  // the last frame and its echoes settle
      long before = contextSwitches(p.pid());
      auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < end) p.readSome(200);
      wakeUps = contextSwitches(p.pid()) - before;
    }
    fs::remove_all(dir);
  }
  state.counters["wake_ups_10s"] = static_cast<double>(wakeUps);
}
BENCHMARK(BM_WakeUpsInTenSecondsIdle)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond);

double residentKilobytes(Place place) {
  fs::path dir = freshDir();
  long rss = -1;
  {
    vt::PtyProgram p(argvOf(place), dir, "xterm-256color");
    if (bringTo(p, place)) {
      p.readSome(100);
      rss = statusField(p.pid(), "VmRSS");
    }
  }
  fs::remove_all(dir);
  return static_cast<double>(rss);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_ResidentMemoryAtTheMainMenu(benchmark::State& state) {
  std::vector<double> program;
  std::vector<double> hello;
  std::vector<double> cppHello;
  for (auto _ : state) {
    for (int i = 0; i < 11; ++i) {
      program.push_back(residentKilobytes(Place::MainMenu));
      hello.push_back(residentKilobytes(Place::Hello));
      cppHello.push_back(residentKilobytes(Place::CppHello));
    }
  }
  state.counters["tresovia_MB"] = median(program) / 1024;
  state.counters["plain_hello_MB"] = median(hello) / 1024;
  state.counters["cpp_hello_MB"] = median(cppHello) / 1024;
  state.counters["ratio_to_cpp"] = median(program) / median(cppHello);
}
BENCHMARK(BM_ResidentMemoryAtTheMainMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
