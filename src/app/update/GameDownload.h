// Downloads the resource package of a sub-game listed in the start-up document's
// `GameUpdateList`: its archive (checked against its detached signature, then unpacked
// into the update directory) and then its version file.
#pragma once

#include <functional>
#include <string>

namespace fw::GameDownload {

// Progress as a fraction, and whether the package is finished.
using PercentFunc = std::function<void(double fraction, bool finished)>;
// Called once at the end: whether the package was installed.
using CompleteFunc = std::function<void(bool ok)>;

// Whether the list has an entry for the kind whose version file is not found yet.
bool checkIsFirstDownload(const std::string& kindId);

// Downloads and installs the kind's package. Without an entry for the kind it reports
// (1, finished) at once.
void downUpdate(const std::string& kindId, PercentFunc persentFunc, CompleteFunc compelteFunc = {});

}  // namespace fw::GameDownload
