#include "forms/support/shutdown_requests.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>

#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif

namespace {

// The handler may only do async-signal-safe work, so it writes the signal's
// number into a socket and the event loop does the rest.
int signalSocket[2] = {-1, -1};

void OnSignal(int signal) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t ignored = ::write(signalSocket[0], &byte, 1);
  errno = savedErrno;
}

void CloseIfOpen(QWidget* window) {
  if (window && window->isVisible()) window->close();
}

}  // namespace

void CloseOnShutdownRequests(QWidget& window) {
  QPointer<QWidget> target(&window);
  if (signalSocket[0] >= 0 ||
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSocket) == 0) {
    auto* notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [target] {
      unsigned char drained[64];
      while (::read(signalSocket[1], drained, sizeof drained) > 0) {
      }
      CloseIfOpen(target);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      // A signal ignored from the start stays ignored, as nohup and a
      // shell's background jobs expect.
      struct sigaction inherited {};
      if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
        continue;
      }
      ::sigaction(signal, &action, nullptr);
    }
  }

  // Qt 6 no longer closes the windows for the session manager by itself.
#ifndef QT_NO_SESSIONMANAGER
  QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &window,
                   [target](QSessionManager&) { CloseIfOpen(target); });
#endif
  // A quit that does not come through the window (the session's end, a
  // quit() from a nested loop) still closes it first.
  QObject::connect(qGuiApp, &QGuiApplication::aboutToQuit, &window,
                   [target] { CloseIfOpen(target); });
}
