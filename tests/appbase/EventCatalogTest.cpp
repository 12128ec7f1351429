// Every bus event of the client is declared once, beside its name: the declarations fill
// the catalog as the program loads, and no code of src/ raises or hears an event by a
// written-out name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mvc/Event.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// A line of code of src/ (comments left out), with the line after it for declarations
// that wrap.
struct Line {
    std::string where;
    std::string text;
    std::string next;
};

std::vector<Line> sourceLines() {
    std::vector<Line> out;
    for (const auto& entry :
         fs::recursive_directory_iterator(fwtest::TestEnv::sourceDir() + "/src")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path());
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto code = lines[i].find_first_not_of(' ');
            if (code == std::string::npos || lines[i].compare(code, 2, "//") == 0) continue;
            out.push_back({entry.path().string() + ":" + std::to_string(i + 1), lines[i],
                           i + 1 < lines.size() ? lines[i + 1] : std::string()});
        }
    }
    return out;
}

// The declarations written in src/: name -> where.
std::multimap<std::string, std::string> declaredInSources(const std::vector<Line>& lines) {
    static const std::regex decl(R"re(Event<.*>\s+k\w+\{\s*"([^"]+)"\s*\})re");
    std::multimap<std::string, std::string> out;
    std::smatch m;
    for (const Line& l : lines) {
        if (l.text.find("Event<") == std::string::npos) continue;
        const bool wraps = l.text.find("{\"") == std::string::npos;
        const std::string code = wraps ? l.text + " " + l.next : l.text;
        if (std::regex_search(code, m, decl)) out.emplace(m[1], l.where);
    }
    return out;
}

TEST(EventCatalog, EveryEventIsDeclaredOnceAndLoaded) {
    const auto written = declaredInSources(sourceLines());
    ASSERT_GT(written.size(), 100u);
    std::set<std::string> names;
    for (const auto& [name, where] : written) {
        EXPECT_EQ(written.count(name), 1u) << name << " declared again at " << where;
        EXPECT_NE(fw::EventCatalog::find(name), nullptr) << name << " (" << where << ") not loaded";
        names.insert(name);
    }
    EXPECT_TRUE(fw::EventCatalog::duplicates().empty())
        << "declared twice: " << fw::EventCatalog::duplicates().front();

    // The list of the program's events, with their payloads.
    std::ostringstream list;
    for (const fw::EventKey* e : fw::EventCatalog::all()) {
        EXPECT_FALSE(e->name().empty());
        if (!names.count(e->name())) continue;  // the tests' own
        list << e->name() << "(" << e->payloadName() << ")\n";
    }
    RecordProperty("events", list.str());
}

TEST(EventCatalog, NoCodeRaisesOrHearsAnEventByAWrittenName) {
    // A string literal as the event of a bus call. The updater's screens take commands of
    // their own through the engine's custom event, not the bus.
    static const std::regex call(
        R"re(\b(notify|notifyState|notifyByName|haveListener|on|once|emit|raise|listen)\(\s*")re");
    static const std::regex notTheBus(R"(screens\(\)\.emit\()");
    std::vector<std::string> found;
    for (const Line& l : sourceLines()) {
        if (l.text.find("(\"") == std::string::npos) continue;
        if (std::regex_search(l.text, call) && !std::regex_search(l.text, notTheBus))
            found.push_back(l.where + ": " + l.text);
    }
    std::ostringstream all;
    for (const auto& f : found) all << f << "\n";
    EXPECT_TRUE(found.empty()) << "events by written names:\n" << all.str();
}

}  // namespace
