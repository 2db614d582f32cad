// Requests to end the program from outside the window: SIGTERM, SIGINT,
// SIGHUP and the end of the desktop session.
#pragma once

class QWidget;

// From now on each of those requests closes window the normal way, as its
// close box would, so that what the window does when it closes (writing the
// settings) is never skipped. A signal the program was started with ignored
// (nohup, a shell's background job) stays ignored. For one window at a time:
// the main window.
void CloseOnShutdownRequests(QWidget& window);
