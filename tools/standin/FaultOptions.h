// Faults asked for on the command line (or by tests in the same words), for trying the
// client's error roads by hand:
//
//   game:  COMMAND=KIND[:ARG][@TIMES]   COMMAND is group.name or "*"
//          error:CODE (0x.. or decimal), system:NAME (a sysmsg with the request's tag),
//          redirect:PORT, drop, slow:SECONDS, close, garbage, mismatch
//   web:   ACTION=KIND[:ARG][@TIMES]    ACTION is the action's name or "*"
//          404, 500, notjson, wrongtype, code[:N], slow[:SECONDS]
//
// TIMES is how many requests meet the fault (default: every one).
#pragma once

#include <optional>
#include <string>

namespace standin {

namespace game {
class GameServer;
}
namespace web {
class WebService;
}

struct FaultSpec {
    std::string target;  // the command or action, or "*"
    std::string kind;
    std::string arg;
    int times = -1;  // every time
};

// The parts of a fault, or nothing when it is not of the form above.
std::optional<FaultSpec> parseFault(const std::string& text);

// Applies a fault; an error text when its kind or argument is unknown.
std::optional<std::string> applyGameFault(game::GameServer& server, const FaultSpec& spec);
std::optional<std::string> applyWebFault(web::WebService& service, const FaultSpec& spec);

// What --help shows of the kinds.
extern const char* const kGameFaultHelp;
extern const char* const kWebFaultHelp;

}  // namespace standin
