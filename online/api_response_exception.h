#pragma once
// An error answer of the game server: HTTP status, gRPC status code and message.

#include <map>
#include <stdexcept>
#include <string>

namespace online {

class ApiResponseException : public std::runtime_error {
 public:
  ApiResponseException(long statusCode, int grpcStatusCode, const std::string& message)
      : std::runtime_error(message), StatusCode(statusCode), GrpcStatusCode(grpcStatusCode) {}
  long StatusCode;
  int GrpcStatusCode;
  // The entries of the answer's "error" object, when it had one.
  std::map<std::string, std::string> Data;

  bool IsUnAuthenticated() const { return GrpcStatusCode == kUnauthenticated; }

  static constexpr int kInvalidArgument = 3;
  static constexpr int kAlreadyExists = 6;
  // What current releases of the real server answer for a stale storage version.
  static constexpr int kFailedPrecondition = 9;
  static constexpr int kInternal = 13;
  static constexpr int kUnauthenticated = 16;
  static const char* GrpcCodeName(int code);
};

// A call that got no answer from the server: a time-out, a refused connection, no network, or an
// answer that could not be read. Never asks the connection to sign in again.
class RequestFailure : public std::runtime_error {
 public:
  RequestFailure(const std::string& message, bool timedOut)
      : std::runtime_error(message), TimedOut(timedOut) {}
  bool TimedOut;
};

inline const char* ApiResponseException::GrpcCodeName(int code) {
  switch (code) {
    case 0:
      return "OK";
    case 1:
      return "CANCELLED";
    case 2:
      return "UNKNOWN";
    case 3:
      return "INVALID_ARGUMENT";
    case 4:
      return "DEADLINE_EXCEEDED";
    case 5:
      return "NOT_FOUND";
    case 6:
      return "ALREADY_EXISTS";
    case 7:
      return "PERMISSION_DENIED";
    case 8:
      return "RESOURCE_EXHAUSTED";
    case 9:
      return "FAILED_PRECONDITION";
    case 10:
      return "ABORTED";
    case 11:
      return "OUT_OF_RANGE";
    case 12:
      return "UNIMPLEMENTED";
    case 13:
      return "INTERNAL";
    case 14:
      return "UNAVAILABLE";
    case 15:
      return "DATA_LOSS";
    case 16:
      return "UNAUTHENTICATED";
    default:
      return "UNKNOWN";
  }
}

}  // namespace online
