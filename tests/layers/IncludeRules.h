// The include rules of the layers: which folders of the tree may not include headers of
// which others. A checker reads every source file under a rule's folders, resolves each
// include the way the build does (beside the file, then under src/, then under the tree's
// root) and reports every include that lands in a folder the rule forbids.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fwtest {

struct IncludeRule {
    // What the rule holds, as its breach message says it.
    std::string text;
    // The folders (relative to the tree's root) whose files the rule reads.
    std::vector<std::string> from;
    // The folders (relative to the tree's root) whose headers they may not include.
    std::vector<std::string> forbidden;
};

struct IncludeBreach {
    std::string file;    // relative to the tree's root
    int line = 0;        // 1-based
    std::string header;  // the include as written
    std::string target;  // the file it resolved to, relative to the tree's root
    const IncludeRule* rule = nullptr;

    // "file:line: includes "header" (target): rule".
    std::string message() const;
};

struct IncludeReport {
    int filesRead = 0;
    std::vector<IncludeBreach> breaches;
};

// The rules the client's tree keeps: the data managers, the cash helpers and the network
// never reach up into a screen's folder, and the engine knows nothing of the game or its
// tools.
const std::vector<IncludeRule>& layerRules();

IncludeReport checkIncludes(const std::filesystem::path& root,
                            const std::vector<IncludeRule>& rules);

}  // namespace fwtest
