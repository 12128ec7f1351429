/*
 * Checks a source tree against folder rules by reading its text, without running a preprocessor.
 * checkIncludes walks the folders of each rule and passes every source file to readFile, which
 * resolves each include to a path relative to the root and compares it with the forbidden folders.
 * Breaches point at the rules they were found with, so the vector of rules must outlive the
 * report.
 */
#include "IncludeRules.h"

#include <fstream>
#include <regex>

namespace fwtest {

namespace fs = std::filesystem;

namespace {

// The comparison is case-sensitive, so a file ending in ".H" is not read.
bool isSource(const fs::path& p) {
    static const std::vector<std::string> kExtensions{".h", ".hpp", ".cpp", ".cc", ".inl"};
    const std::string ext = p.extension().string();
    for (const auto& e : kExtensions) {
        if (ext == e) return true;
    }
    return false;
}

// Whether `path` (relative to the root, generic form) lies in the folder `dir`.
bool inFolder(const std::string& path, const std::string& dir) {
    // The slash test keeps look-alike names apart: "src/app/cashier/X.h" starts with
    // "src/app/cash" but has an "i" at index 12. The size test comes first, so that index exists.
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
           path[dir.size()] == '/';
}

// The file an include names, relative to the root, or empty when it is none of the tree's
// (a system or library header).
std::string resolve(const fs::path& root, const fs::path& includer, const std::string& header) {
    const fs::path candidates[] = {includer.parent_path() / header, root / "src" / header,
                                   root / header};
    for (const auto& c : candidates) {
        std::error_code ec;
        if (!fs::is_regular_file(c, ec)) continue;
        // Folding ".." matters for the prefix test: "../login/LoginFrame.h" seen from
        // src/app/network becomes "src/app/login/LoginFrame.h".
        const fs::path rel = fs::relative(fs::weakly_canonical(c), fs::weakly_canonical(root));
        const std::string text = rel.generic_string();
        if (text.rfind("..", 0) == 0) return {};
        return text;
    }
    return {};
}

void readFile(const fs::path& root, const fs::path& file, const IncludeRule& rule,
              IncludeReport& report) {
    // The anchor at the line's start skips includes behind "//", while one inside an inactive #if
    // still counts.
    static const std::regex kInclude(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
    std::ifstream in(file);
    std::string text;
    int line = 0;
    // A file read under two rules counts twice.
    ++report.filesRead;
    while (std::getline(in, text)) {
        ++line;
        std::smatch m;
        if (!std::regex_search(text, m, kInclude)) continue;
        const std::string header = m[1];
        const std::string target = resolve(root, file, header);
        if (target.empty()) continue;
        for (const auto& dir : rule.forbidden) {
            if (!inFolder(target, dir)) continue;
            report.breaches.push_back(
                {fs::relative(file, root).generic_string(), line, header, target, &rule});
            // One include gives at most one breach per rule, even if forbidden folders overlap.
            break;
        }
    }
}

}  // namespace

std::string IncludeBreach::message() const {
    return file + ":" + std::to_string(line) + ": includes \"" + header + "\" (" + target +
           "): " + (rule ? rule->text : std::string("?"));
}

const std::vector<IncludeRule>& layerRules() {
    // Static storage keeps the rule pointers in every report valid.
    static const std::vector<IncludeRule> kRules{
        {"the data managers, the cash helpers and the network include no screen's header "
         "(lobby, login, gameCenter, friends, manor, platform); an event they raise is "
         "declared on their side",
         {"src/app/manager", "src/app/cash", "src/app/network"},
         {"src/app/lobby", "src/app/login", "src/app/gameCenter", "src/app/friends",
          "src/app/manor", "src/app/platform"}},
        {"the engine includes nothing of src/ or tools/", {"engine"}, {"src", "tools"}},
    };
    return kRules;
}

IncludeReport checkIncludes(const fs::path& root, const std::vector<IncludeRule>& rules) {
    IncludeReport report;
    for (const auto& rule : rules) {
        for (const auto& from : rule.from) {
            std::error_code ec;
            // A folder that does not exist is skipped without a breach; only a lower filesRead
            // shows it.
            if (!fs::is_directory(root / from, ec)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(root / from)) {
                if (entry.is_regular_file() && isSource(entry.path())) {
                    readFile(root, entry.path(), rule, report);
                }
            }
        }
    }
    return report;
}

}  // namespace fwtest
