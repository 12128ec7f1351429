/*
 * Holds one reporter pointer for the whole process, null until set; set returns the pointer it
 * replaces for later restoring.
 */
#include "engine/platform/CrashReporter.h"

namespace eng {

namespace {
CrashReporter* installed = nullptr;
}  // namespace

CrashReporter* CrashReporter::get() {
    return installed;
}

CrashReporter* CrashReporter::set(CrashReporter* r) {
    CrashReporter* previous = installed;
    installed = r;
    return previous;
}

}  // namespace eng
