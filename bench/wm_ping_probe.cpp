// Measures how long a window's program leaves it without an answer: sends the
// window manager's ping (_NET_WM_PING) to the window over and over and prints
// the longest wait for the answer, in seconds. A program answers the ping from
// its event loop, so the longest wait is the longest time that loop was busy.
//
//   wm_ping_probe WINDOW-ID SECONDS
//
// Pings for SECONDS, then waits for the last answer (up to a minute) and
// prints "worst pings" (for example "0.012 1234").
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

bool windowGone = false;

int NoteError(Display*, XErrorEvent*) {
  windowGone = true;
  return 0;
}

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits for the answer to ping number serial; false when none came in time.
bool AwaitAnswer(Display* display, Atom ping, long serial, double limit) {
  const Clock::time_point start = Clock::now();
  while (!windowGone && Since(start) < limit) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      // Replies to the window manager's own pings carry other serials.
      if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == ping &&
          event.xclient.data.l[1] == serial) {
        return true;
      }
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    ::poll(&fd, 1, 5);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wm_ping_probe WINDOW-ID SECONDS\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "wm_ping_probe: no display\n");
    return 2;
  }
  XSetErrorHandler(NoteError);
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const double seconds = std::atof(argv[2]);
  // The program answers to the root window, for the window manager.
  XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask | SubstructureNotifyMask);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

  double worst = 0;
  long serial = 0x51000000;
  int answered = 0;
  const Clock::time_point start = Clock::now();
  while (Since(start) < seconds && !windowGone) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = ++serial;
    event.xclient.data.l[2] = static_cast<long>(window);
    const Clock::time_point sent = Clock::now();
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    if (!AwaitAnswer(display, ping, serial, 60)) break;
    const double wait = Since(sent);
    if (wait > worst) worst = wait;
    ++answered;
    pollfd none{-1, 0, 0};
    ::poll(&none, 0, 2);
  }
  std::printf("%.3f %d\n", worst, answered);
  XCloseDisplay(display);
  return windowGone ? 1 : 0;
}
