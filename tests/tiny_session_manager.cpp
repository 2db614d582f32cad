// A session manager that ends its session at once: it starts PROGRAM as its
// one client and, as soon as the client registers, asks it to save itself for
// a shutdown, as a desktop does at log-out. When the client says it is done,
// the session is over: the client is killed, so whatever it did not save in
// answer to the request is lost. Exits with 0 when the client answered, 1
// when it never registered or never answered.
//
//   tiny_session_manager PROGRAM [ARGS...]
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<IceConn> connections;
pid_t client = 0;
bool saved = false;

Status RegisterClient(SmsConn conn, SmPointer, char* previousId) {
  std::free(previousId);
  SmsRegisterClientReply(conn, const_cast<char*>("tiny-session-client-1"));
  // Log-out: save both the session state and the user's data, no
  // interaction, the session ends afterwards.
  SmsSaveYourself(conn, SmSaveBoth, True, SmInteractStyleNone, False);
  return 1;
}

void InteractRequest(SmsConn, SmPointer, int) {}
void InteractDone(SmsConn, SmPointer, Bool) {}
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void SaveYourselfPhase2Request(SmsConn, SmPointer) {}
void SaveYourselfDone(SmsConn, SmPointer, Bool) {
  saved = true;
  ::kill(client, SIGKILL);
}
void CloseConnection(SmsConn conn, SmPointer, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  SmsCleanUp(conn);
}
void SetProperties(SmsConn, SmPointer, int count, SmProp** props) {
  for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
  std::free(props);
}
void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}
void GetProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

Status NewClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
          SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
          SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
  callbacks->register_client.callback = RegisterClient;
  callbacks->interact_request.callback = InteractRequest;
  callbacks->interact_done.callback = InteractDone;
  callbacks->save_yourself_request.callback = SaveYourselfRequest;
  callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
  callbacks->save_yourself_done.callback = SaveYourselfDone;
  callbacks->close_connection.callback = CloseConnection;
  callbacks->set_properties.callback = SetProperties;
  callbacks->delete_properties.callback = DeleteProperties;
  callbacks->get_properties.callback = GetProperties;
  return 1;
}

// Only local clients reach the listening sockets of a test; no cookies needed.
Bool AnyHost(char*) { return True; }

// A client that goes away is no reason to end, as ICE's own handler would.
void IgnoreIoError(IceConn) {}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: tiny_session_manager PROGRAM [ARGS...]\n", stderr);
    return 2;
  }
  IceSetIOErrorHandler(IgnoreIoError);
  char error[256];
  if (!SmsInitialize("tiny", "1", NewClient, nullptr, AnyHost, sizeof error, error)) {
    std::fprintf(stderr, "tiny_session_manager: %s\n", error);
    return 2;
  }
  int count = 0;
  IceListenObj* listeners = nullptr;
  if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
    std::fprintf(stderr, "tiny_session_manager: %s\n", error);
    return 2;
  }
  for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listeners[i], AnyHost);
  char* address = IceComposeNetworkIdList(count, listeners);
  ::setenv("SESSION_MANAGER", address, 1);

  client = ::fork();
  if (client == 0) {
    ::execvp(argv[1], argv + 1);
    ::_exit(127);
  }

  int status = 0;
  while (::waitpid(client, &status, WNOHANG) == 0) {
    std::vector<pollfd> fds;
    for (int i = 0; i < count; ++i)
      fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
    for (IceConn conn : connections) fds.push_back({IceConnectionNumber(conn), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
    for (int i = 0; i < count; ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      IceAcceptStatus accepted;
      IceConn conn = IceAcceptConnection(listeners[i], &accepted);
      if (conn) connections.push_back(conn);
    }
    for (std::size_t k = 0; k < connections.size(); ++k) {
      if (!(fds[count + k].revents & (POLLIN | POLLHUP))) continue;
      if (IceProcessMessages(connections[k], nullptr, nullptr) == IceProcessMessagesIOError) {
        IceSetShutdownNegotiation(connections[k], False);
        IceCloseConnection(connections[k]);
        connections.erase(connections.begin() + static_cast<long>(k));
        break;
      }
    }
  }
  return saved ? 0 : 1;
}
