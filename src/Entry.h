// The entry: the first thing the client runs, once per process. It makes the update
// directory win over the built-in files in every lookup, creates that directory, applies
// the display and build configurations, seeds the random generator, installs the global
// error handler and hands over to the updater.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace fw::Entry {

// Runs the entry's steps. A failure inside them is handed to the error handler, whose text
// is printed again; nothing further starts then.
void run();

// The steps, one by one (run() calls them in this order).
void installSearchPaths();
void createUpdateDirectory();
// Removes what writes cut short left behind in the folders the client writes its files to
// (the writable directory, the update directory and the image cache).
void removeStaleWrites();
void seedRandom(const std::function<std::optional<std::uint64_t>()>& deviceRandom);

// The global error handler: prints the message with where it happened and, on phones,
// reports it to the crash reporter. Returns the traceback text.
std::string traceback(const std::string& message);

// The update directory W + "up/", and the staging directory W + "tmp/".
std::string updateDirectory();
std::string stagingDirectory();

}  // namespace fw::Entry
