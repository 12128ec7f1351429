/*
 * Translates errno values into the connection's own numbers with a single switch. Several errors
 * share one result, so the original errno cannot be recovered from it.
 */
#include "engine/net/SocketCodes.h"

#include <cerrno>

namespace eng::socketcode {

int fromErrno(int err) {
    switch (err) {
        case 0:
            return kOk;
        case EINTR:
            return kInterrupted;
        case ECANCELED:
            return kInterrupted;
        case EALREADY:
            return kAlready;
        // A non-blocking connect normally reports EINPROGRESS while it is still running, so a
        // caller must recognise that case before treating the translated number as a failure.
        case EINPROGRESS:
            return kAlready;
        case EISCONN:
            return kAlready;
        case EMSGSIZE:
            return kMessageSize;
        case EPROTO:
            return kProtocol;
        case ECONNREFUSED:
            return kRefused;
        case ETIMEDOUT:
            return kTimedOut;
        case ECONNRESET:
            return kConnReset;
        // A write to a connection the peer has ended gives EPIPE, which is reported like a reset.
        case EPIPE:
            return kConnReset;
        case ECONNABORTED:
            return kConnAborted;
        case ENETDOWN:
            return kNetDown;
        case ENETUNREACH:
            return kNetUnreachable;
        case ENETRESET:
            return 10052;
        case EHOSTUNREACH:
            return kHostUnreachable;
        case EHOSTDOWN:
            return 10064;
        case EADDRNOTAVAIL:
            return kAddressNotAvailable;
        case ENOBUFS:
            return kNoBuffers;
        case ENOMEM:
            return 10012;
        case EACCES:
            return 10013;
        case EPERM:
            return 10013;
        case EFAULT:
            return 10014;
        case EINVAL:
            return kInvalidArgument;
        case EMFILE:
            return kTooManySockets;
        case ENFILE:
            return kTooManySockets;
        case ENOTSOCK:
            return 10038;
        case EPROTONOSUPPORT:
            return 10043;
        case ESOCKTNOSUPPORT:
            return 10044;
        case EOPNOTSUPP:
            return 10045;
        case EAFNOSUPPORT:
            return 10046;
        case ENOTCONN:
            return kNotConnected;
        // Keeps an unlisted error visible instead of turning it into success. When adding cases,
        // note that some platforms give two errno names the same value, which a switch rejects as
        // duplicates.
        default:
            return err;
    }
}

}  // namespace eng::socketcode
